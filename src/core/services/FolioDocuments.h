#pragma once
// The guest folio as the stay page reaches it without linking the reports: the folio filled into a
// chosen template (shown in the HTML viewer) and the built-in printable folio (shown in the report
// preview). The reports install the real one at start-up; until then (and in tests) the null one
// shows nothing.

#include <QString>

namespace Services {

class IFolioDocuments {
public:
    virtual ~IFolioDocuments() = default;
    virtual bool available() const { return true; }
    // The stay's folio in the template text (folio template type), shown in the HTML viewer.
    virtual void ShowTemplateFolio(int stayId, int clientId, const QString& templateText) = 0;
    // The built-in printable folio of the stay, shown in the report preview.
    virtual void PreviewFolio(int stayId, int clientId) = 0;
};

class NullFolioDocuments : public IFolioDocuments {
public:
    bool available() const override { return false; }
    void ShowTemplateFolio(int, int, const QString&) override {}
    void PreviewFolio(int, int) override {}
};

IFolioDocuments& FolioDocuments();
// Installs the documents (not owned); nullptr restores the null one. Returns the previous one.
IFolioDocuments* SetFolioDocuments(IFolioDocuments* documents);

} // namespace Services
