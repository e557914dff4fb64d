#pragma once
// One day's sales pages: sales by item (closed orders, open orders, both together), by table, by item
// category, the journal of order lines (closed or open orders) and the index page linking them. The
// report web server serves them by path with the posted or remembered date; each carries the date
// form, so a browser user can pick another day. Closed orders count on the day they ended, open ones
// (no end date, kind 1: orders, not quotes) on the day they started.
//
// Names and other texts from the database are escaped before they go into the page. Database
// errors propagate out of Render.

#include "reports/html/Report.h"

#include <memory>

namespace Db {
class Database;
}

class QWidget;

// Base of the sales pages: the connection they read through.
class TSalesReport : public TReport {
public:
    // On the program's connection (frmDM().co()).
    TSalesReport();
    explicit TSalesReport(Db::Database& db);

protected:
    Db::Database& DB() { return m_db; }

private:
    Db::Database& m_db;
};

class TSalesByItem : public TSalesReport {
public:
    TSalesByItem();
    explicit TSalesByItem(Db::Database& db);
    void BuildBody() override;

    // After BuildBody: the sums of the SubTotal and Total columns.
    double SubtotalSum = 0;
    double TotalSum = 0;
};

class TSalesByItemOpenOrders : public TSalesByItem {
public:
    TSalesByItemOpenOrders();
    explicit TSalesByItemOpenOrders(Db::Database& db);
    void BuildDateWhere() override;
};

// Closed and open orders one after the other, then their sums together.
class TSalesByItemByOrderStatus : public TSalesReport {
public:
    using TSalesReport::TSalesReport;
    void BuildBody() override;
};

class TSalesByTable : public TSalesReport {
public:
    using TSalesReport::TSalesReport;
    void BuildBody() override;
};

class TSalesByCategories : public TSalesReport {
public:
    using TSalesReport::TSalesReport;
    void BuildBody() override;
};

class TJournal : public TSalesReport {
public:
    TJournal();
    explicit TJournal(Db::Database& db);
    void BuildBody() override;
};

class TJournalOpenOrders : public TJournal {
public:
    TJournalOpenOrders();
    explicit TJournalOpenOrders(Db::Database& db);
    void BuildDateWhere() override;
};

// The list of the pages (no date form). Titled with the business name when "WSShowPropertyName" is on.
class TIndexPage : public TReport {
public:
    TIndexPage();
    void BuildBody() override;
};

namespace SalesPages {

// The page of a report server path ("salesbyitem", "journalopenorders", "" or "index" for the index
// page...), reading through db; null for an unknown path (the hotel pages are not among them). The
// caller sets ForDate and renders it.
std::unique_ptr<TReport> Create(const QString& path, Db::Database& db);

// The Help menu's "Sales Pages...": the index page in the viewer; its links open the linked pages
// for today.
void ShowSalesPages(QWidget* parent = nullptr);

} // namespace SalesPages
