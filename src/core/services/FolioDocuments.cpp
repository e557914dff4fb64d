/*
 * Holds the process-wide folio documents. SetFolioDocuments returns the previous object and maps
 * nullptr to the null one, so FolioDocuments() needs no check.
 */
#include "core/services/FolioDocuments.h"

namespace Services {

namespace {
NullFolioDocuments g_folioNull;
IFolioDocuments* g_folio = &g_folioNull;
} // namespace

IFolioDocuments& FolioDocuments() { return *g_folio; }

IFolioDocuments* SetFolioDocuments(IFolioDocuments* documents) {
    IFolioDocuments* previous = g_folio;
    g_folio = documents ? documents : &g_folioNull;
    return previous;
}

} // namespace Services
