#include "reports/xzout/ItemSales.h"

namespace XZOutReports {

namespace {
QString isWhere(const ReportScope& scope, Db::Params& params) {
    scope.Bind(params);
    return QStringLiteral(" where ") + scope.Condition(QStringLiteral("SOrder"));
}
} // namespace

QList<ItemSalesRow> ItemSales(Db::Database& db, const ReportScope& scope) {
    Db::Params params;
    const QString where = isWhere(scope, params);
    return SalesSql::ItemSales(db, where, params);
}

// Lines of items without a category are counted too, as one row with empty name and code.
QList<ItemCatSalesRow> ItemCatSales(Db::Database& db, const ReportScope& scope) {
    Db::Params params;
    const QString where = isWhere(scope, params);
    return SalesSql::ItemCatSales(db, where, params, true);
}

void ScopeSales(Db::Database& db, const ReportScope& scope, QList<ItemSalesRow>* items, QList<ItemCatSalesRow>* cats) {
    Db::Params params;
    const QString where = isWhere(scope, params);
    SalesSql::ItemAndCatSales(db, where, params, items, cats, true);
}

} // namespace XZOutReports
