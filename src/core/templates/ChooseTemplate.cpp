/*
 * Lists the template types with their display names and picks one row of table Template for a
 * type. SelectTemplate queries the rows of that type ordered by id and takes a single row
 * directly. When there are several, it hands them to the template picker and then locates the
 * chosen id in the same open data set to read its body. The free SelectTemplate runs the same
 * steps on the data module's connection.
 */
#include "core/templates/ChooseTemplate.h"

#include "core/data/DataModule.h"
#include "core/db/DataSet.h"
#include "core/services/Prompt.h"
#include "core/services/TemplatePicker.h"
#include "core/text/Tr.h"

namespace ChooseTemplate {

namespace {

// Kept in the order of the templates page; TemplateTypeName finds names only here, so a type left
// out of this list gets the empty name.
const std::array<TemplateTypeInfo, kTemplateTypeCount> kTemplateTypes = {{
    {ttInvoice, "Invoice"},
    {ttQuote, "Quote"},
    {ttClientForm, "Client's Form"},
    {ttZOutCashDrawer, "Z-Out Cash Drawer"},
    {ttZOutPropertyClose, "Z-Out Property Close"},
    {ttFolio, "Folio"},
    {ttDeposit, "Deposit"},
    {ttXOutStatus, "X-Out Status"},
    {ttZOutMonthly, "Z-Out Monthly"},
    {ttBill, "Bill"},
}};

} // namespace

const std::array<TemplateTypeInfo, kTemplateTypeCount>& TemplateTypes() { return kTemplateTypes; }

QString TemplateTypeName(int type) {
    for (const TemplateTypeInfo& t : kTemplateTypes)
        if (t.type == type)
            return QString::fromLatin1(t.name);
    return {};
}

bool TTemplateSelector::SelectTemplate(int templateType, const QString& title, int& templateId, bool showMessage,
                                       QString& body) {
    try {
        // Closed and freed on every path with the scope.
        Db::DataSet qryTemplates(db_, QStringLiteral("qryTemplates"));
        qryTemplates.setSql(
            QStringLiteral("select * from template where templatetype=:templatetype order by templateid"));
        qryTemplates.setParam(QStringLiteral("templatetype"), templateType);
        qryTemplates.open();
        const int rows = qryTemplates.recordCount();
        if (rows == 0) {
            if (showMessage)
                Services::Prompt().error(QString(),
                                         Tr(905, QStringLiteral("Templates of this type not found. Add a template "
                                                                "using menu Configuration - Templates...")));
            return false;
        }
        if (rows == 1) {
            qryTemplates.first();
            templateId = qryTemplates.value(QStringLiteral("templateid")).toInt();
            body = qryTemplates.value(QStringLiteral("body")).toString();
            return true;
        }
        const std::optional<int> picked = Services::TemplatePicker().PickTemplate(title, qryTemplates, templateId);
        if (!picked)
            return false;
        templateId = *picked;
        // locate moves the data set's current row to the chosen id, which is why body is read only
        // after it succeeds; an id below 1 or one not in the result gives false, with templateId
        // already overwritten.
        if (templateId < 1 || !qryTemplates.locate(QStringLiteral("templateid"), templateId))
            return false;
        body = qryTemplates.value(QStringLiteral("body")).toString();
        return true;
    } catch (const Db::SqlError& e) {
        // The database error is shown whatever showMessage says.
        Services::Prompt().error(QString(), e.message());
        return false;
    }
}

bool SelectTemplate(int templateType, const QString& title, int& templateId, bool showMessage, QString& body) {
    return TTemplateSelector(frmDM().co()).SelectTemplate(templateType, title, templateId, showMessage, body);
}

} // namespace ChooseTemplate
