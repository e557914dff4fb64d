/*
 * Builds and runs the modal client-type picker: a header panel, an icon list of client types read
 * from the database, and Choose and Cancel buttons. SelectClientType opens the type query before
 * building anything visible, loads the list, preselects the caller's id, and after exec passes the
 * confirmation and the list's selected value to ApplyChoice. A double click, an activation, or a
 * single click on a touch screen ends the dialog with mrOk, the same result Choose carries.
 * InstallClientTypeChooser registers one function-local static adapter, so the chooser service
 * reaches this picker on the program's connection.
 */
#include "backoffice/setup/ChooseClientTypeForm.h"

#include "core/data/DataModule.h"
#include "core/services/ClientTypeChooser.h"
#include "core/services/Prompt.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/listview/VelmorDBListView.h"
#include "widgets/panel/VelmorPanel.h"

#include <QVBoxLayout>

namespace {
// Makes a 100x40 button on the panel. Its caption is the translated text textId, falling back to
// the given caption, and it is tagged for the form translator and given the modal result.
TVelmorButton* pickerButton(QWidget* parent, const char* name, const char* caption, int textId, int modalResult) {
    auto* b = new TVelmorButton(parent);
    b->setObjectName(QLatin1String(name));
    b->SetCaption(Tr(textId, QLatin1String(caption)));
    agTranslator::SetTextTag(b, textId);
    b->SetModalResult(modalResult);
    b->resize(100, 40);
    return b;
}
} // namespace

namespace ChooseClientType {

// Uses the program's connection from the data module.
bool SelectClientType(ColorRef faceColor, int& clientTypeId) {
    return SelectClientType(frmDM().co(), faceColor, clientTypeId);
}

// The form and the types dataset both live only for this call, so the list's pointer to the
// dataset never outlives it.
bool SelectClientType(Db::Database& db, ColorRef faceColor, int& clientTypeId) {
    TfrmChooseClientType form;
    form.lstTypes->SetIconFaceColor(faceColor);
    Db::DataSet types(db);
    types.setSql(ChooseClientType::ClientTypesSql());
    try {
        types.open();
    } catch (const Db::SqlError& e) {
        // A query failure is shown with an empty title. The picker then answers false without ever
        // showing the dialog, and clientTypeId is left as it was.
        Services::Prompt().error(QString(), e.message());
        return false;
    }
    form.lstTypes->SetDataSet(&types);
    form.lstTypes->LoadFromDataSet();
    // Preselects the caller's current id, so pressing Choose without touching the list confirms
    // that same type.
    form.lstTypes->SetSelectedValue(clientTypeId);
    const bool confirmed = form.exec() == TfrmChooseClientType::mrOk;
    // Example: Cancel with clientTypeId 4 returns false and leaves 4. Choose on type 7 writes 7
    // and returns true. A selected value of 0 is written back but answers false.
    return ApplyChoice(confirmed, form.lstTypes->SelectedValue(), clientTypeId);
}

namespace {
// Adapter so callers that only know Services::IClientTypeChooser reach this picker on the
// program's connection.
class ClientTypeChooserService : public Services::IClientTypeChooser {
public:
    bool SelectClientType(ColorRef faceColor, int& clientTypeId) override {
        return ChooseClientType::SelectClientType(faceColor, clientTypeId);
    }
};
} // namespace

void InstallClientTypeChooser() {
    // Function-local static: repeated installs hand over the same stateless object, which lives
    // until the program exits.
    static ClientTypeChooserService service;
    Services::SetClientTypeChooser(&service);
}

} // namespace ChooseClientType

TfrmChooseClientType::TfrmChooseClientType(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmChooseClientType"));
    const QString caption = Tr(8037, QStringLiteral("Choose Client Type"));
    setWindowTitle(caption);
    agTranslator::SetTextTag(this, 8037);
    resize(480, 360);

    // Made first, so that the list has the focus when the window opens (arrows move, Enter chooses).
    lstTypes = new TVelmorDBListView(this);
    lstTypes->setObjectName(QStringLiteral("lstTypes"));
    lstTypes->SetIconCaptionField(QStringLiteral("name"));
    lstTypes->SetValueField(QStringLiteral("clienttypeid"));
    const POSUtils::ProgramSettings& settings = POSUtils::Settings();
    lstTypes->SetIconHeight(settings.ItemIconHeight);
    lstTypes->SetIconWidth(settings.ItemIconWidth);

    pnlHeader = new TVelmorPanel(this);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    pnlHeader->SetRole(QStringLiteral("header"));
    pnlHeader->setFixedHeight(35);
    pnlHeader->SetCaption(caption);

    pnlButtons = new TVelmorPanel(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->SetRole(QStringLiteral("bottombuttons"));
    pnlButtons->setFixedHeight(50);
    pnlButtons->ControlsSizing()->SetLayout(TControlsSizing::cslRightToLeft);
    // Text ids 176 and 380 are the Choose and Cancel texts, also used by the current-locations
    // dialog.
    btnChoose = pickerButton(pnlButtons, "btnChoose", "Choose", 176, mrOk);
    btnCancel = pickerButton(pnlButtons, "btnCancel", "Cancel", 380, mrCancel);
    btnChoose->SetDefault(true);
    btnCancel->SetCancel(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(pnlHeader);
    // Stretch factor 1 gives the list all the height left over by the fixed 35-pixel header and
    // 50-pixel button panel.
    column->addWidget(lstTypes, 1);
    column->addWidget(pnlButtons);

    // Double click and activation confirm the current selection. On a touch screen a single click
    // confirms too; the setting is read at click time, so a change applies without rebuilding the
    // form.
    connect(lstTypes, &TVelmorDBListView::doubleClicked, this, &TfrmChooseClientType::chooseSelected);
    connect(lstTypes, &TVelmorDBListView::activated, this, &TfrmChooseClientType::chooseSelected);
    connect(lstTypes, &TVelmorDBListView::clicked, this, [this] {
        if (POSUtils::Settings().UseTouchScreen)
            chooseSelected();
    });
}

void TfrmChooseClientType::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Focus is set again after the base show, so the list holds the focus once the window is
    // visible.
    lstTypes->setFocus();
}

// Ends exec with mrOk, exactly as Choose does, so SelectClientType treats both the same way.
void TfrmChooseClientType::chooseSelected() { done(mrOk); }
