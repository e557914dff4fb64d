#pragma once
// The guest folio of a stay in a template the desk chose (template type Folio): the stay, its guest
// and reservation, and one copy of the block between "<charges>" and "</charges>" per account line of
// the stay (the folio lines shared with the printed folio), then the tax and amount sums. Brace
// placeholders ({$name}) become tags first; tags without a value stay as they are; without the block
// the template is kept whole. Values go in as typed (the template decides the markup, as with the
// deposit receipt). The finished text replaces the page.

#include "core/services/FolioDocuments.h"
#include "reports/html/client/CustomerReport.h"

class TFolio : public TCustomerReport {
public:
    using TCustomerReport::TCustomerReport;
    void BuildBody() override;

    int StayId = 0;
    QString TemplateText;
};

namespace Reports {

// The stay page's folios: TFolio in the HTML viewer, the printed folio in the report preview.
class TFolioDocuments : public Services::IFolioDocuments {
public:
    void ShowTemplateFolio(int stayId, int clientId, const QString& templateText) override;
    void PreviewFolio(int stayId, int clientId) override;
};
TFolioDocuments& TheFolioDocuments();

} // namespace Reports
