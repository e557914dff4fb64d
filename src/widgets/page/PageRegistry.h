#pragma once
// Main-window commands open pages by id. Each subsystem registers the factories of its pages at
// start-up; an id without a factory shows a placeholder page with the command's caption that says the
// screen is not available yet. A page is made once and shown again at the next use.
//
// Commands that are not plain pages (dialogs, operations with a result, pages opened in a mode) are
// registered by id as well: RunCommand runs the registered command, else opens the page of the same id,
// so an id whose window has not landed shows the one shared placeholder page.

#include <QString>
#include <functional>

class QWidget;

namespace PageRegistry {

using Factory = std::function<QWidget*()>;

void RegisterPage(const QString& id, Factory factory);
bool HasPage(const QString& id);
// Makes (once) and shows the page of id; caption and textId name the placeholder and the header.
QWidget* OpenPage(const QString& id, const QString& caption, int textId);
// Makes the page of id once (its factory or the placeholder) and adopts it, without showing it.
QWidget* CreatePage(const QString& id, const QString& caption, int textId);
// The page made for id, nullptr before its first use.
QWidget* PageOf(const QString& id);
// Forgets the made pages (their owner, the client panel, frees them).
void ForgetPages();
// Gives a page the caption of its mode (a placeholder says it too); shown in the header at its next show.
void SetPageCaption(QWidget* page, const QString& caption, int textId);
// Whether page is the shared placeholder of an id without a window.
bool IsPlaceholder(const QWidget* page);

// A command with one whole-number argument (an order id, a mode; 0 when it takes none); its result
// is the command's own (for example "done" of the end of day). An empty command removes the id.
using Command = std::function<bool(int arg)>;
void RegisterCommand(const QString& id, Command command);
bool HasCommand(const QString& id);
// The registered command of id with arg; without one, the page of id (placeholder included) is
// opened and the result is false.
bool RunCommand(const QString& id, int arg, const QString& caption, int textId);

} // namespace PageRegistry
