/*
 * A modal dialog that shows a data set of templates as icons and returns the id of the one chosen.
 * PickTemplate builds the window on the stack, fills the list from the data set, preselects an id
 * and runs the dialog. The answer is the list's selected value when the dialog ends with mrOk. A
 * double click, the list's activation, or a single click when the touch-screen setting is on all
 * go through chooseSelected. A caption given by the caller is applied again in showEvent, and
 * Picker offers all of this as the core's ITemplatePicker.
 */
#include "widgets/dialogs/ChooseTemplateForm.h"

#include "core/state/Settings.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/listview/VelmorDBListView.h"
#include "widgets/panel/VelmorPanel.h"

#include <QVBoxLayout>

namespace {

// Each button carries a text id for translation and a modal result that ends the dialog.
TVelmorButton* templateButton(QWidget* parent, const char* name, const char* caption, int textId, int modalResult) {
    auto* b = new TVelmorButton(parent);
    b->setObjectName(QLatin1String(name));
    b->SetCaption(QLatin1String(caption));
    agTranslator::SetTextTag(b, textId);
    b->SetModalResult(modalResult);
    b->resize(100, 40);
    return b;
}

// Forwards the core's picker call to PickTemplate.
class ChooseTemplatePicker : public Services::ITemplatePicker {
public:
    std::optional<int> PickTemplate(const QString& title, Db::DataSet& templates, int preselectId) override {
        return ChooseTemplateForm::PickTemplate(title, templates, preselectId);
    }
};

} // namespace

TfrmChooseTemplate::TfrmChooseTemplate(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmChooseTemplate"));
    setWindowTitle(QStringLiteral("Choose Template"));
    resize(480, 360);

    // Made first, so that the list has the focus when the window opens (arrows move, Enter chooses).
    lstTemplates = new TVelmorDBListView(this);
    lstTemplates->setObjectName(QStringLiteral("lstTemplates"));
    // Icons are captioned from the "name" column and valued from "templateid", the id that
    // PickTemplate returns.
    lstTemplates->SetIconCaptionField(QStringLiteral("name"));
    lstTemplates->SetValueField(QStringLiteral("templateid"));
    lstTemplates->SetIconFaceColor(ColorRef(kIconFaceColor));
    const POSUtils::ProgramSettings& settings = POSUtils::Settings();
    // The icon size follows the program settings.
    lstTemplates->SetIconHeight(settings.ItemIconHeight);
    lstTemplates->SetIconWidth(settings.ItemIconWidth);

    pnlHeader = new TVelmorPanel(this);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    pnlHeader->SetRole(QStringLiteral("header"));
    pnlHeader->setFixedHeight(35);
    QFont headerFont = font();
    headerFont.setBold(true);
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.2);
    pnlHeader->setFont(headerFont);

    pnlButtons = new TVelmorPanel(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->SetRole(QStringLiteral("bottombuttons"));
    pnlButtons->setFixedHeight(50);
    pnlButtons->ControlsSizing()->SetLayout(TControlsSizing::cslRightToLeft);
    btnChoose = templateButton(pnlButtons, "btnChoose", "Choose", 176, mrOk);
    btnCancel = templateButton(pnlButtons, "btnCancel", "Cancel", 380, mrCancel);
    // Choose is the default button and Cancel the cancel button, so Enter and Esc answer the
    // dialog.
    btnChoose->SetDefault(true);
    btnCancel->SetCancel(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(pnlHeader);
    // The list takes all the height left by the two fixed-height panels.
    column->addWidget(lstTemplates, 1);
    column->addWidget(pnlButtons);

    connect(lstTemplates, &TVelmorDBListView::doubleClicked, this, &TfrmChooseTemplate::chooseSelected);
    connect(lstTemplates, &TVelmorDBListView::activated, this, &TfrmChooseTemplate::chooseSelected);
    // A single click chooses only on touch screens; elsewhere it only selects.
    connect(lstTemplates, &TVelmorDBListView::clicked, this, [this] {
        if (POSUtils::Settings().UseTouchScreen)
            chooseSelected();
    });
}

void TfrmChooseTemplate::SetCaption(const QString& caption) {
    caption_ = caption;
    setWindowTitle(caption);
    pnlHeader->SetCaption(caption);
}

// caption_ stays null until SetCaption is called, so without a caller's caption the translated
// title is kept.
void TfrmChooseTemplate::showEvent(QShowEvent* e) {
    // The translation made as the window appears must not replace the caller's caption.
    if (!caption_.isNull())
        SetCaption(caption_);
    QDialog::showEvent(e);
    // Focus is set after the base show, so the arrow keys work on the list at once.
    lstTemplates->setFocus();
}

// Only an icon that stands for a template closes the window.
void TfrmChooseTemplate::chooseSelected() {
    // A value of 0 or less means no template icon is selected, and the window stays open.
    if (lstTemplates->SelectedValue() > 0)
        done(mrOk);
}

namespace ChooseTemplateForm {

// The form lives on the stack and is freed on return, however exec ends.
std::optional<int> PickTemplate(const QString& title, Db::DataSet& templates, int preselectId) {
    TfrmChooseTemplate form;
    form.SetCaption(title);
    // The data set is set before LoadFromDataSet, and the preselection is made after the load.
    form.lstTemplates->SetDataSet(&templates);
    form.lstTemplates->LoadFromDataSet();
    form.lstTemplates->SetSelectedValue(preselectId);
    // Cancel, Esc and the close box all end with a result other than mrOk, so no value is
    // returned.
    if (form.exec() != TfrmChooseTemplate::mrOk)
        return std::nullopt;
    return form.lstTemplates->SelectedValue();
}

Services::ITemplatePicker& Picker() {
    // A single picker for the program, made on first use.
    static ChooseTemplatePicker picker;
    return picker;
}

} // namespace ChooseTemplateForm
