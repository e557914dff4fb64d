#pragma once
// The front desk's sheets (hotel lines), started from the report centre:
// - TFolioList (id 65): the stays checked in within the run's period with what they owe, paid and the
//   balance, and the payment names of their deposits; the period comes from the run's document context.
// - TNightAuditSummary (id 66): the rooms occupied, free, checked in and checked out on ForDate with their
//   guests ("-" for none), and the day's room and sales revenue.
// - THotelDailySales (id 69): the cash sheet of ForDate: accommodation and category sales, credit given
//   (orders on account and room charges), credit received (deposits) and the net; every section is
//   shown, also when empty.
// Days are matched as ranges of the day, so stored times of day count on their day. Names and notes are
// escaped; database errors propagate out of Render.

#include "reports/ReportRegistry.h"
#include "reports/html/hotel/HotelLists.h"

class TFolioList : public THotelReport {
public:
    explicit TFolioList(const Reports::DocumentContext& context);
    TFolioList(Db::Database& db, const Reports::DocumentContext& context);
    void BuildBody() override;

    // After BuildBody: the sums of the total row.
    double AmountTotal = 0, PaidTotal = 0, BalanceTotal = 0;

private:
    void Prepare(const Reports::DocumentContext& context);
    QString m_sql;
    Db::Params m_params;
    QString m_periodText;
};

class TNightAuditSummary : public THotelReport {
public:
    TNightAuditSummary();
    explicit TNightAuditSummary(Db::Database& db);
    void BuildBody() override;
};

class THotelDailySales : public THotelReport {
public:
    THotelDailySales();
    explicit THotelDailySales(Db::Database& db);
    void BuildBody() override;

    // After BuildBody: the last NET TOTAL.
    double NetTotal = 0;
};
