#pragma once
// Deleting the closed orders and quotes of a period ("Delete Orders"), from the order list.

#include <QDialog>

class QDateEdit;
class QProgressBar;
class TVelmorButton;

namespace Db {
class Database;
class DataSet;
} // namespace Db

class TfrmDeleteOrders : public QDialog {
    Q_OBJECT
public:
    // orderList: the order list's query, closed while deleting and reopened after (may be nullptr).
    TfrmDeleteOrders(Db::Database& db, Db::DataSet* orderList, QWidget* parent = nullptr);

    QDateEdit* dtpFrom = nullptr;
    QDateEdit* dtpTo = nullptr;
    QProgressBar* pbDelete = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;

    void btnOKClick();

private:
    Db::Database& m_db;
    Db::DataSet* m_orderList;
};

namespace DeleteOrders {
void ShowDeleteOrders(Db::Database& db, Db::DataSet* orderList);
}
