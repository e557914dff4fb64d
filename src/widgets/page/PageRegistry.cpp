/*
 * Maps string ids to page factories and to commands, and caches each page made, so one id gives
 * the same widget until that widget is deleted or the cache is cleared. RunCommand tries a
 * registered command first and otherwise opens the id's page. When no factory is registered,
 * CreatePage falls back to a placeholder page whose label says the screen is not available. Made
 * pages go through POSUtils::AdoptPage and POSUtils::ShowPage, so the page model's client panel
 * and header apply to them.
 */
#include "widgets/page/PageRegistry.h"

#include "core/text/Tr.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageModel.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace PageRegistry {

namespace {
// Marks widgets made by placeholder(); IsPlaceholder reads it.
constexpr char kPlaceholderProperty[] = "velmorPlaceholder";

// Function-local statics are built on first call, so registration works from any point, including
// other files' static initialisation.
QHash<QString, Factory>& factories() {
    static QHash<QString, Factory> f;
    return f;
}
QHash<QString, Command>& commands() {
    static QHash<QString, Command> c;
    return c;
}
// QPointer entries turn null when a page is deleted, and CreatePage then makes the page again.
QHash<QString, QPointer<QWidget>>& madePages() {
    static QHash<QString, QPointer<QWidget>> p;
    return p;
}

QString placeholderText(const QString& caption) {
    return Tr(5402, QStringLiteral("The screen \"%1\" is not available yet.")).arg(caption);
}

QWidget* placeholder(const QString& id, const QString& caption) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pg") + id);
    page->setProperty(kPlaceholderProperty, true);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(placeholderText(caption), page);
    label->setObjectName(QStringLiteral("lblNotAvailable"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
    return page;
}
} // namespace

// A null factory unregisters the id; a page already made for it stays cached.
void RegisterPage(const QString& id, Factory factory) {
    if (factory)
        factories().insert(id, std::move(factory));
    else
        factories().remove(id);
}
bool HasPage(const QString& id) { return factories().contains(id); }
QWidget* PageOf(const QString& id) { return madePages().value(id); }
// Drops the cache without deleting the pages.
void ForgetPages() { madePages().clear(); }

bool IsPlaceholder(const QWidget* page) { return page && page->property(kPlaceholderProperty).toBool(); }

void SetPageCaption(QWidget* page, const QString& caption, int textId) {
    if (!page)
        return;
    page->setWindowTitle(caption);
    agTranslator::SetTextTag(page, textId);
    // The placeholder's label repeats the caption, so it is rewritten, translated when textId is
    // above 0.
    if (IsPlaceholder(page))
        if (auto* label = page->findChild<QLabel*>(QStringLiteral("lblNotAvailable")))
            label->setText(placeholderText(textId > 0 ? Tr(textId, caption) : caption));
}

QWidget* CreatePage(const QString& id, const QString& caption, int textId) {
    // operator[] adds a null entry for a new id, and the reference is filled in place; a factory
    // returning null leaves it null and returns nullptr, so the next call tries again.
    QPointer<QWidget>& page = madePages()[id];
    if (!page) {
        const Factory f = factories().value(id);
        // An id without a factory caches a placeholder, which stays even if a factory is
        // registered later, until ForgetPages or its deletion.
        page = f ? f() : placeholder(id, caption);
        if (!page)
            return nullptr;
        // A title set by the factory is kept, together with its own tag.
        if (page->windowTitle().isEmpty()) {
            page->setWindowTitle(caption);
            if (textId > 0)
                agTranslator::SetTextTag(page, textId);
        }
        POSUtils::AdoptPage(page);
    }
    return page;
}

QWidget* OpenPage(const QString& id, const QString& caption, int textId) {
    QWidget* page = CreatePage(id, caption, textId);
    // ShowPage ignores a null page.
    POSUtils::ShowPage(page);
    return page;
}

void RegisterCommand(const QString& id, Command command) {
    if (command)
        commands().insert(id, std::move(command));
    else
        commands().remove(id);
}

bool HasCommand(const QString& id) { return commands().contains(id); }

bool RunCommand(const QString& id, int arg, const QString& caption, int textId) {
    // A copy: the command may register or remove commands while it runs.
    const Command command = commands().value(id);
    if (command)
        return command(arg);
    // Without a command, the id is opened as a page and false is returned; an unknown id, for
    // example, shows a placeholder.
    OpenPage(id, caption, textId);
    return false;
}

} // namespace PageRegistry
