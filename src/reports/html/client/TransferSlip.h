#pragma once
// "Transfer Slip": a slip's head (code, status, date, ETA, the two stock locations), its lines and
// its notes, as stored.

#include "reports/html/Report.h"

namespace Db {
class Database;
}
class QWidget;

class TTransferSlip : public TReport {
public:
    // On the program's connection (frmDM().co()).
    TTransferSlip();
    explicit TTransferSlip(Db::Database& db);
    void BuildBody() override;

    int TSlipId = 0;

private:
    Db::Database& m_db;
};

namespace Reports {

// Print of the transfer slip page: proposes the mail subject "Transfer Slip from " + the business name,
// renders the slip on the program's connection and shows it in the viewer until it is closed. Database
// errors propagate (the application shows them).
void ShowTransferSlip(int tslipId, QWidget* parent = nullptr);

} // namespace Reports
