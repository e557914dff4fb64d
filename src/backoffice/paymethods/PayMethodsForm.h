#pragma once
// The Payment Methods page (Configuration > Payment Methods...): the names of the tenders the payment
// window offers (frmDM().qryPMeths), read only, and below them the current method's fields: name,
// note, media type (from table MediaT), count media, fiscal code and deposit account. Add, Edit, Delete
// and Save. Leaving the page closes the shared list; the window's close command is ignored (the page is
// left by showing another).

#include "backoffice/common/ListPageForm.h"

#include <QComboBox>

class DataModule;
class TDataControlLink;

// The media type of the current row, chosen by name; the list holds the media types of MediaT.
class TDBMediaTypeComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBMediaTypeComboBox(QWidget* parent = nullptr);
    TDataControlLink* DataLink() const { return link_; }
    // Reads MediaT again; a database failure leaves the list empty and is shown.
    void Reload(Db::Database& db);

private:
    void dataChange();
    TDataControlLink* link_;
};

class TfrmPayMethods : public BackOffice::TListPage {
    Q_OBJECT
public:
    explicit TfrmPayMethods(DataModule& dm, QWidget* parent = nullptr);
    ~TfrmPayMethods() override;

    void NewClick() override;

    BackOffice::TDBEdit* edtName;
    BackOffice::TDBEdit* edtNote;
    TDBMediaTypeComboBox* cbxMediaType;
    BackOffice::TDBCheckBox* chkCountMedia;
    BackOffice::TDBEdit* edtFiscName;
    BackOffice::TDBEdit* edtDepAccount;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    Db::HookLink m_nameRequired;
};

namespace PayMethodsPage {

// Registers the page "PaymentMethods".
void RegisterPage();

} // namespace PayMethodsPage
