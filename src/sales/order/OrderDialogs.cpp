#include "sales/order/OrderDialogs.h"

#include "core/services/Prompt.h"
#include "core/text/Tr.h"

namespace OrderScreenDialogs {

namespace {
PlaceholderOrderDialogs g_placeholderOrderDialogs;
IOrderDialogs* g_orderDialogs = &g_placeholderOrderDialogs;

void odNotAvailable(int textId, const char* command) {
    Services::Prompt().information(QString(), NotAvailableYetText(Tr(textId, QString::fromLatin1(command))));
}
} // namespace

QString NotAvailableYetText(const QString& command) {
    return Tr(6520, QStringLiteral("\"%1\" is not available yet.")).arg(command);
}

bool PlaceholderOrderDialogs::RefundOrderLine(Db::Database&, int) {
    odNotAvailable(376, "Refund Item");
    return false;
}
void PlaceholderOrderDialogs::ShowChooseCommission(Db::Database&, int) { odNotAvailable(6504, "Choose Commission"); }
void PlaceholderOrderDialogs::ShowMoreActions() { odNotAvailable(6511, "More Actions"); }
void PlaceholderOrderDialogs::PrintInvoice() { odNotAvailable(820, "Print Invoice"); }
void PlaceholderOrderDialogs::ChooseOrderType() { odNotAvailable(6507, "Order Type"); }
void PlaceholderOrderDialogs::ChooseClientType() { odNotAvailable(6508, "Client Type"); }
void PlaceholderOrderDialogs::ToggleTaxFree() { odNotAvailable(6510, "Tax Free"); }

IOrderDialogs& Dialogs() { return *g_orderDialogs; }

IOrderDialogs* SetDialogs(IOrderDialogs* dialogs) {
    IOrderDialogs* previous = g_orderDialogs;
    g_orderDialogs = dialogs ? dialogs : &g_placeholderOrderDialogs;
    return previous;
}

} // namespace OrderScreenDialogs
