#pragma once
// Main-window commands open pages by id. Each subsystem registers the factories of its pages at
// start-up; an id without a factory shows a placeholder page with the command's caption that says the
// screen is not available yet. A page is made once and shown again at the next use.

#include <QString>
#include <functional>

class QWidget;

namespace PageRegistry {

using Factory = std::function<QWidget*()>;

void RegisterPage(const QString& id, Factory factory);
bool HasPage(const QString& id);
// Makes (once) and shows the page of id; caption and textId name the placeholder and the header.
QWidget* OpenPage(const QString& id, const QString& caption, int textId);
// The page made for id, nullptr before its first use.
QWidget* PageOf(const QString& id);
// Forgets the made pages (their owner, the client panel, frees them).
void ForgetPages();

} // namespace PageRegistry
