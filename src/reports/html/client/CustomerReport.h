#pragma once
// The base of the documents about one client (account statement, deposit receipt, and the hotel's
// reservation printout and guest folio): the client id and the "Bill to" head.

#include "reports/html/Report.h"

namespace Db {
class Database;
}

class TCustomerReport : public TReport {
public:
    // On the program's connection (frmDM().co()).
    TCustomerReport();
    explicit TCustomerReport(Db::Database& db);

    // Appends the business name as a heading and "Bill to:" with the client's display name (company,
    // else first and last name); both escaped.
    void AppendBillTo();

    int ClientId = 0;

protected:
    Db::Database& DB() { return m_db; }

private:
    Db::Database& m_db;
};
