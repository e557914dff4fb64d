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
QHash<QString, Factory>& factories() {
    static QHash<QString, Factory> f;
    return f;
}
QHash<QString, QPointer<QWidget>>& madePages() {
    static QHash<QString, QPointer<QWidget>> p;
    return p;
}

QWidget* placeholder(const QString& id, const QString& caption) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pg") + id);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(Tr(5402, QStringLiteral("The screen \"%1\" is not available yet.")).arg(caption), page);
    label->setObjectName(QStringLiteral("lblNotAvailable"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
    return page;
}
} // namespace

void RegisterPage(const QString& id, Factory factory) { factories().insert(id, std::move(factory)); }
bool HasPage(const QString& id) { return factories().contains(id); }
QWidget* PageOf(const QString& id) { return madePages().value(id); }
void ForgetPages() { madePages().clear(); }

QWidget* OpenPage(const QString& id, const QString& caption, int textId) {
    QPointer<QWidget>& page = madePages()[id];
    if (!page) {
        const Factory f = factories().value(id);
        page = f ? f() : placeholder(id, caption);
        if (!page)
            return nullptr;
        if (page->windowTitle().isEmpty()) {
            page->setWindowTitle(caption);
            if (textId > 0)
                agTranslator::SetTextTag(page, textId);
        }
        POSUtils::AdoptPage(page);
    }
    POSUtils::ShowPage(page);
    return page;
}

} // namespace PageRegistry
