#pragma once
// The printable stock, profit-margin, purchasing, client-account, gift-card and price-list reports:
// inventory on hand by item (25), with details (71), by inventory category (26), by menu category (27)
// and with the period's sales (73); inventory shrinkage (61), journal (57), sold (42) and expiring
// items (46); profit margin by item (28), with details (70), by menu category (29), by modifier (30)
// and by modifier category (31); receive, return and purchase-order vouchers by vendor (58, 59, 60);
// taxes on purchases (72); clients accounts totals (45) and statements (51); gift-card balances (56);
// the item price list (40). Each is a main SQL builder over the run's period clause W, the location
// terms and the chosen options, a layout and its captions; RegisterStockReports() puts them in the
// report registry.
//
// Ids reach SQL only as integers (locations, the chosen categories and items through IntegerList).
// Averages divide only by sums that are not 0: an item sold and refunded in the period shows 0.

#include "reports/ReportRegistry.h"

#include <QString>

namespace Reports {

void RegisterStockReports();

namespace PrintableStock {

// On hand (25, 71 per item; 26 per inventory category; 27 per menu category): quantity, total cost
// and average cost of the movements W takes at the chosen stock location; without "negative on hand"
// only rows whose quantity and total cost are above 0 (and, with "reorder point", at or below it).
QString OnHandSql(const ReportRunContext& c);
// Shrinkage (61): per item the movements before fmdate and the period's purchases, sales, opening
// entries, count differences and all movements; every item listed, quantities 0 where none.
QString ShrinkageSql(const ReportRunContext& c);
// On hand at fdate with the period's sales (73).
QString OnHandSalesSql(const ReportRunContext& c);
// Profit margin (28, 29, 30, 31, 70).
QString ProfitMarginSql(const ReportRunContext& c);
// Inventory sold (42): the sales, refunds and their reversals of the period per item.
QString InvSoldSql(const ReportRunContext& c);
// Vouchers by vendor (58, 59, 60): the vendors with vouchers of the kind in the period, and the
// vouchers of one vendor (":vendorid" and the period bounds from the vendor's row).
QString VendorsSql(const ReportRunContext& c);
QString VendorVouchersSql(const ReportRunContext& c);
// Taxes on purchases (72): one row for receive and one for return vouchers (their taxes negative).
QString PurchaseTaxesSql(const ReportRunContext& c);
// Clients accounts totals (45): the positive, negative and zero balance rows, always all three.
QString AccountTotalsSql();

} // namespace PrintableStock

} // namespace Reports
