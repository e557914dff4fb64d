/*
 * Keeps the installed HTML viewer. SetHtmlViewer returns the old one and puts the null viewer in
 * place of nullptr, so HtmlViewer() never dereferences null.
 */
#include "core/services/HtmlViewer.h"

namespace Services {

namespace {
NullHtmlViewer g_htmlViewerNull;
IHtmlViewer* g_htmlViewer = &g_htmlViewerNull;
} // namespace

IHtmlViewer& HtmlViewer() { return *g_htmlViewer; }

IHtmlViewer* SetHtmlViewer(IHtmlViewer* viewer) {
    IHtmlViewer* previous = g_htmlViewer;
    g_htmlViewer = viewer ? viewer : &g_htmlViewerNull;
    return previous;
}

} // namespace Services
