#pragma once
// Document templates kept in table Template (bills, invoices, quotes, client forms, X/Z-out reports,
// folios, deposit receipts): the template types with their names, and the routine every printing
// caller uses to get the body of the template of a type.

#include <QString>

#include <array>

namespace Db {
class Database;
}

namespace ChooseTemplate {

struct TemplateTypeInfo {
    int type; // Template.templatetype
    const char* name; // the type's name on the templates page, in this order
};

inline constexpr int kTemplateTypeCount = 10;
const std::array<TemplateTypeInfo, kTemplateTypeCount>& TemplateTypes();
// The name of a type (untranslated, as listed); empty for an unknown type.
QString TemplateTypeName(int type);

// The types callers ask for.
enum TemplateType {
    ttInvoice = 0,
    ttQuote = 1,
    ttClientForm = 2,
    ttZOutCashDrawer = 3,
    ttZOutPropertyClose = 4,
    ttFolio = 5,
    ttDeposit = 6,
    ttXOutStatus = 7,
    ttZOutMonthly = 8,
    ttBill = 9,
};

// Finds the templates of templateType and takes one:
// - exactly one: taken without asking, also when templateId named another;
// - none: false; with showMessage the error "Templates of this type not found..." is shown;
// - several: the installed template picker (Services::TemplatePicker) offers them with title as its
//   caption and header and templateId preselected. OK sets templateId to the chosen id (0 when none was
//   chosen); a chosen template gives true with its body. Cancel: false, templateId and body untouched.
// templateId and body change only as said; a database failure is shown and gives false.
class TTemplateSelector {
public:
    explicit TTemplateSelector(Db::Database& db) : db_(db) {}
    bool SelectTemplate(int templateType, const QString& title, int& templateId, bool showMessage, QString& body);

private:
    Db::Database& db_;
};

// The same on the data module's connection.
bool SelectTemplate(int templateType, const QString& title, int& templateId, bool showMessage, QString& body);

} // namespace ChooseTemplate
