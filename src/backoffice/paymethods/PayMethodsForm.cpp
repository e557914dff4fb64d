/*
 * Builds the Payment Methods page and a combo box that ties a field to the MediaT media types. The
 * combo box follows its field through a TDataControlLink: a change in the data selects the item
 * whose data matches the field, and a choice by the user writes that item's type back.
 * TfrmPayMethods shows the shared qryPMeths on the list-page base, with a read-only grid and the
 * current method's fields below it. The name-required hook is attached in the constructor and kept
 * in m_nameRequired for as long as the page exists. Each time the page is shown, the media types
 * are read again, and hiding the page empties the combo box.
 */
#include "backoffice/paymethods/PayMethodsForm.h"

#include "backoffice/common/GridCommandsForm.h"
#include "backoffice/paymethods/PayMethods.h"
#include "core/data/DataModule.h"
#include "core/services/Prompt.h"
#include "core/services/YesNo.h"
#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DataControlLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageRegistry.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>

// The link is parented to the combo box, so it is deleted together with the widget.
TDBMediaTypeComboBox::TDBMediaTypeComboBox(QWidget* parent) : QComboBox(parent), link_(new TDataControlLink(this)) {
    setEditable(false);
    connect(link_, &TDataControlLink::DataChange, this, &TDBMediaTypeComboBox::dataChange);
    // activated() comes from the user only.
    connect(this, &QComboBox::activated, this, [this](int index) { link_->Write(itemData(index)); });
}

void TDBMediaTypeComboBox::Reload(Db::Database& db) {
    // The old items are cleared first, so a failed query leaves an empty list rather than stale
    // types.
    clear();
    try {
        for (const auto& [type, name] : PayMethods::MediaTypes(db))
            addItem(name, type);
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
    // After a reload, the selection is set again from the field, because clearing and refilling
    // the list lost it.
    dataChange();
}

void TDBMediaTypeComboBox::dataChange() {
    const QVariant type = link_->Value();
    int index = -1;
    // A null field, or a type that is not in the list, gives index -1 and shows no selection. For
    // example, type 9 with only 0 to 5 loaded shows blank.
    if (type.isValid() && !type.isNull())
        index = findData(type.toInt());
    setCurrentIndex(index);
}

namespace {

BackOffice::ListPageSpec payMethodsSpec() {
    BackOffice::ListPageSpec spec;
    spec.objectName = QStringLiteral("frmPayMethods");
    spec.className = QStringLiteral("TfrmPayMethods");
    spec.caption = Tr(8340, QStringLiteral("Payment Methods"));
    spec.textId = 8340;
    spec.layoutSection = QStringLiteral("PayMethods");
    spec.gridFields = {QStringLiteral("NAME")};
    using BackOffice::ListCommand;
    spec.commands = {ListCommand::Add, ListCommand::Edit, ListCommand::Delete, ListCommand::Save};
    // Other users of the shared list open it again when they need it.
    spec.closeWhenHidden = true;
    return spec;
}

// This runs inside the member-initializer list, so the label is set before the base page builds
// its grid from the data set.
Db::DataSet& payMethodsLabelled(Db::DataSet& payMethods) {
    payMethods.setDisplayLabel(QStringLiteral("NAME"), Tr(8341, QStringLiteral("Name")));
    return payMethods;
}

} // namespace

TfrmPayMethods::TfrmPayMethods(DataModule& dm, QWidget* parent)
    : TListPage(payMethodsLabelled(dm.qryPMeths), payMethodsSpec(), parent),
      m_nameRequired(PayMethods::AttachNameRequired(dm.qryPMeths)) {
    // The grid only selects rows; all editing happens in the detail fields.
    grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Deleting asks for Yes or No, using the current row's name in the question.
    Logic().SetDeleteQuestion(BackOffice::DeleteQuestion::YesNo, [](Db::DataSet& ds) {
        return PayMethods::DeleteQuestion(ds.value(QStringLiteral("name")).toString());
    });
    // The confirmation is shown with an empty default and the caption text 62, and the answer
    // decides whether the delete goes ahead.
    SetConfirm([](const QString& question, BackOffice::DeleteQuestion) {
        return Services::AskYesNo(Tr(62, QString()), question);
    });

    edtName = AddTextField(QStringLiteral("edtName"), QStringLiteral("NAME"), 8342, QStringLiteral("Name *"));
    edtNote = AddTextField(QStringLiteral("edtNote"), QStringLiteral("NOTE"), 8343, QStringLiteral("Note:"));
    cbxMediaType = new TDBMediaTypeComboBox(pnlDetail);
    cbxMediaType->setObjectName(QStringLiteral("cbxMediaType"));
    // The combo box is bound to the MEDIATYPE field of the page's data set, the same set the other
    // detail fields use.
    cbxMediaType->DataLink()->SetDataSource(&Data());
    cbxMediaType->DataLink()->SetDataField(QStringLiteral("MEDIATYPE"));
    QLabel* lblMediaType =
        MakeTextLabel(pnlDetail, QStringLiteral("lblMediaType"), 8344, Tr(8344, QStringLiteral("Media Type:")));
    lblMediaType->setBuddy(cbxMediaType);
    // The media-type row is added only when the detail panel uses a form layout.
    if (auto* form = qobject_cast<QFormLayout*>(pnlDetail->layout()))
        form->addRow(lblMediaType, cbxMediaType);
    chkCountMedia = AddCheckField(QStringLiteral("chkCountMedia"), QStringLiteral("COUNTMEDIA"), 8345,
                                  QStringLiteral("Count Media"));
    edtFiscName =
        AddTextField(QStringLiteral("edtFiscName"), QStringLiteral("FISCNAME"), 8346, QStringLiteral("Fiscal code:"));
    edtDepAccount = AddTextField(QStringLiteral("edtDepAccount"), QStringLiteral("DEPACCOUNT"), 8347,
                                 QStringLiteral("Deposit Account:"));

    BackOffice::AddGridCommands(grdList, {{btnNew, QKeySequence(Qt::Key_Insert)},
                                          {btnEdit, QKeySequence(Qt::Key_F2)},
                                          {btnDelete, QKeySequence(Qt::Key_Delete)},
                                          {btnSave, QKeySequence()}});
}

TfrmPayMethods::~TfrmPayMethods() = default;

void TfrmPayMethods::showEvent(QShowEvent* e) {
    TListPage::showEvent(e);
    // The list is read on every show, so types added to MediaT elsewhere show up the next time the
    // page opens.
    cbxMediaType->Reload(Data().database());
}

void TfrmPayMethods::hideEvent(QHideEvent* e) {
    TListPage::hideEvent(e);
    // The items are dropped while the page is hidden, to match the shared list being closed.
    cbxMediaType->clear();
}

void TfrmPayMethods::closeEvent(QCloseEvent* e) { e->ignore(); }

void TfrmPayMethods::NewClick() {
    TListPage::NewClick();
    // Focus moves to the name only if the new row actually went into edit.
    if (Data().isEditing())
        edtName->setFocus();
}

namespace PayMethodsPage {

void RegisterPage() {
    PageRegistry::RegisterPage(QStringLiteral("PaymentMethods"), [] { return new TfrmPayMethods(frmDM()); });
}

} // namespace PayMethodsPage
