/*
 * TfrmItemCats builds the item-category list page on dm.qryItemCats and extends its detail form
 * with a colour swatch, an icon picture with load, save and clear buttons, a parent lookup with a
 * clear button, and a notification-printer lookup. The colour and file dialogs are reached through
 * function-local static callables returned by reference, so assigning to them changes what every
 * later click asks. The icon picture is redrawn from the largeicon field when the current row
 * changes, the data set resets, the page is shown, or an icon is loaded or cleared. An edited row
 * is stored through SaveClick when Enter is pressed in the grid or the grid is left.
 */
#include "backoffice/categories/ItemCatsForm.h"

#include "backoffice/categories/ItemCats.h"
#include "backoffice/common/GridCommandsForm.h"
#include "backoffice/common/IconFiles.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "core/data/DataModule.h"
#include "core/services/Prompt.h"
#include "core/state/Flavour.h"
#include "core/util/ColorRef.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "core/text/Tr.h"
#include "widgets/dbcontrols/DBColorPanel.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageRegistry.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// The grid shows only id and name; every other field is edited in the detail panel added by the
// constructor.
BackOffice::ListPageSpec itemCatsSpec() {
    BackOffice::ListPageSpec spec;
    spec.objectName = QStringLiteral("frmItemCats");
    spec.className = QStringLiteral("TfrmItemCats");
    spec.caption = QStringLiteral("Item Categories");
    spec.textId = 185;
    spec.layoutSection = QStringLiteral("ItemCats");
    spec.gridFields = {QStringLiteral("itemcatid"), QStringLiteral("name")};
    spec.commands = {BackOffice::ListCommand::Add, BackOffice::ListCommand::Edit, BackOffice::ListCommand::Delete,
                     BackOffice::ListCommand::Save};
    return spec;
}

} // namespace

// Built once on first call; the default opens the standard Qt colour dialog seeded with the
// current colour.
TfrmItemCats::ColorAsk& TfrmItemCats::AskColor() {
    static ColorAsk ask = [](QWidget* parent, const QColor& initial) {
        return QColorDialog::getColor(initial, parent);
    };
    return ask;
}

TfrmItemCats::FileAsk& TfrmItemCats::OpenFileAsk() {
    static FileAsk ask = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    };
    return ask;
}

// Same scheme as OpenFileAsk but opens a save dialog, so the chosen file may not exist yet.
TfrmItemCats::FileAsk& TfrmItemCats::SaveFileAsk() {
    static FileAsk ask = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, QString(), QString(), filter);
    };
    return ask;
}

void TfrmItemCats::RegisterPage() {
    // Each call of the registered factory builds a new page on the shared data module from
    // frmDM().
    PageRegistry::RegisterPage(QStringLiteral("MenuItemCategories"), [] { return new TfrmItemCats(frmDM()); });
}

TfrmItemCats::TfrmItemCats(DataModule& dm, QWidget* parent)
    : TListPage(dm.qryItemCats, itemCatsSpec(), parent), m_dm(dm) {
    ItemCats::SetUpLogic(Logic());
    Data().setDisplayLabel(QStringLiteral("itemcatid"), Tr(9410, QStringLiteral("Number")));
    Data().setDisplayLabel(QStringLiteral("name"), Tr(9411, QStringLiteral("Name")));
    // The number is shown but cannot be typed into.
    Data().setFieldReadOnly(QStringLiteral("itemcatid"), true);
    edtCode = AddTextField(QStringLiteral("edtCode"), QStringLiteral("code"), 9412, QStringLiteral("Code:"));

    // The rows below are appended to the detail panel's layout, which has to be a QFormLayout for
    // these calls to work.
    auto* form = qobject_cast<QFormLayout*>(pnlDetail->layout());
    pnlColor = new TDBColorPanel(pnlDetail);
    pnlColor->setObjectName(QStringLiteral("pnlColor"));
    pnlColor->setMinimumHeight(28);
    pnlColor->SetDataSource(&Data());
    pnlColor->SetDataField(QStringLiteral("btcolor"));
    btnColor = MakeTextButton(pnlDetail, QStringLiteral("btnColor"), 0, QStringLiteral("..."));
    btnColor->setFixedSize(40, 28);
    form->addRow(MakeTextLabel(pnlDetail, QStringLiteral("lblColor"), 435, Tr(435, QStringLiteral("Color:"))),
                 BackOffice::FieldWithButtons(pnlDetail, pnlColor, {btnColor}));
    connect(btnColor, &TVelmorButton::clicked, this, &TfrmItemCats::btnColorClick);

    imgIcon = new QLabel(pnlDetail);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setFixedSize(96, 96);
    imgIcon->setFrameShape(QFrame::Box);
    imgIcon->setAlignment(Qt::AlignCenter);
    btnLoadIcon = MakeTextButton(pnlDetail, QStringLiteral("btnLoadIcon"), 9413, QStringLiteral("Load"));
    btnSaveIcon = MakeTextButton(pnlDetail, QStringLiteral("btnSaveIcon"), 9414, QStringLiteral("Save"));
    btnClearIcon = MakeTextButton(pnlDetail, QStringLiteral("btnClearIcon"), 9415, QStringLiteral("Clear"));
    for (TVelmorButton* b : {btnLoadIcon, btnSaveIcon, btnClearIcon})
        b->setFixedSize(70, 32);
    form->addRow(MakeTextLabel(pnlDetail, QStringLiteral("lblIcon"), 9416, Tr(9416, QStringLiteral("Icon:"))),
                 BackOffice::FieldWithButtons(pnlDetail, imgIcon, {btnLoadIcon, btnSaveIcon, btnClearIcon}));
    connect(btnLoadIcon, &TVelmorButton::clicked, this, &TfrmItemCats::btnLoadIconClick);
    connect(btnSaveIcon, &TVelmorButton::clicked, this, &TfrmItemCats::btnSaveIconClick);
    connect(btnClearIcon, &TVelmorButton::clicked, this, &TfrmItemCats::btnClearIconClick);

    cbxParent = AddLookupField(QStringLiteral("cbxParent"), QStringLiteral("PARENTICID"), 9417,
                               QStringLiteral("Parent item category:"), ItemCats::ParentCategoriesSql(),
                               QStringLiteral("itemcatid"), QStringLiteral("name"));
    btnClearParent = MakeTextButton(pnlDetail, QStringLiteral("btnClearParent"), 9415, QStringLiteral("Clear"));
    btnClearParent->setFixedSize(70, 28);
    {
        // The clear button stands beside the drop-down.
        int row = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(cbxParent, &row, &role);
        const QFormLayout::TakeRowResult taken = form->takeRow(row);
        QWidget* label = taken.labelItem ? taken.labelItem->widget() : nullptr;
        delete taken.labelItem;
        delete taken.fieldItem;
        form->insertRow(row, label, BackOffice::FieldWithButtons(pnlDetail, cbxParent, {btnClearParent}));
    }
    connect(btnClearParent, &TVelmorButton::clicked, this, &TfrmItemCats::btnClearParentClick);

    cbxNPrinter =
        AddLookupField(QStringLiteral("cbxNPrinter"), QStringLiteral("nprinterid"), 9418,
                       QStringLiteral("Notification Printer (Code - LDN):"), ItemCats::NotificationPrintersSql(),
                       QStringLiteral("nprinterid"), QStringLiteral("idldn"));
    // Both signals keep the picture in step with the row: moving to another row, and a reload of
    // the data set.
    connect(&Data(), &Db::DataSet::currentRowChanged, this, &TfrmItemCats::showIcon);
    connect(&Data(), &Db::DataSet::resetDone, this, &TfrmItemCats::showIcon);
    // Enter in the list, or leaving it, stores the category being edited (a chosen colour with it).
    const auto store = [this] {
        // Only a row in edit mode is saved, so Enter or leaving the grid on an unchanged row does
        // nothing.
        if (Data().isEditing())
            SaveClick();
    };
    BackOffice::PostOnEnter(grdList, store);
    BackOffice::PostOnLeave(grdList, store);
}

void TfrmItemCats::showEvent(QShowEvent* e) {
    // The notification printer routes kitchen tickets: only the restaurant and hotel lines have it.
    const bool printer = ItemCats::ShowsNotificationPrinter(POSUtils::ProductFlavour());
    cbxNPrinter->setVisible(printer);
    if (QWidget* label = pnlDetail->findChild<QWidget*>(QStringLiteral("lblNPrinter")))
        label->setVisible(printer);
    TListPage::showEvent(e);
    // Called after the base class has shown the page, so the picture matches the row current at
    // that point.
    showIcon();
}

void TfrmItemCats::showIcon() {
    // An empty pixmap clears the picture when there is no row, and is also what remains when
    // loadFromData cannot decode the bytes.
    QPixmap picture;
    if (Data().isOpen() && Data().currentRow() >= 0)
        picture.loadFromData(Data().value(QStringLiteral("largeicon")).toByteArray());
    imgIcon->setPixmap(picture);
}

void TfrmItemCats::btnColorClick() {
    if (!Data().isOpen() || Data().currentRow() < 0)
        return;
    // btcolor holds a ColorRef as an int, converted here to a QColor to seed the dialog.
    const ColorRef current(quint32(Data().value(QStringLiteral("btcolor")).toInt()));
    const QColor chosen = AskColor()(this, current.toQColor());
    // A cancelled dialog returns an invalid colour, so the field is left unchanged.
    if (!chosen.isValid())
        return;
    // Stored with the next save (Save, Enter in the grid).
    pnlColor->SetColorValue(ColorRef::fromQColor(chosen));
}

void TfrmItemCats::btnLoadIconClick() {
    if (!Data().isOpen() || Data().currentRow() < 0)
        return;
    const QString file =
        OpenFileAsk()(this, QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.gif *.png *.ico);;All files (*)"));
    if (file.isEmpty())
        return;
    IconFiles::LoadIcon(Data(), QStringLiteral("largeicon"), file);
    showIcon();
}

void TfrmItemCats::btnSaveIconClick() {
    // With no stored icon there is nothing to write, so no dialog opens.
    if (!Data().isOpen() || Data().currentRow() < 0 || Data().isNull(QStringLiteral("largeicon")))
        return;
    QString file = SaveFileAsk()(this, QStringLiteral("Bitmaps (*.bmp)"));
    if (file.isEmpty())
        return;
    // ".bmp" is appended only when the name has no suffix: "cat" becomes "cat.bmp", while
    // "cat.png" is kept as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".bmp");
    QString error;
    // Any failure text from SaveAsBitmap is shown in an error prompt.
    if (!IconFiles::SaveAsBitmap(Data().value(QStringLiteral("largeicon")).toByteArray(), file, &error))
        Services::Prompt().error(QString(), error);
}

void TfrmItemCats::btnClearIconClick() {
    IconFiles::ClearIcon(Data(), QStringLiteral("largeicon"));
    // Redrawn at once so the picture empties without waiting for a row change.
    showIcon();
}

// ClearParent shows its own error, so its result is not needed here.
void TfrmItemCats::btnClearParentClick() { ItemCats::ClearParent(Data()); }
