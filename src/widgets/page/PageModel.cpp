/*
 * Keeps the page shown in the host's client panel, the header text, the lazily made order page and
 * dialog placement, all in file-level state shared by the functions below. Pages pass through
 * AdoptPage (parented to the panel, hidden) and then ShowPage, which hides the previous page,
 * writes the header from the page's tag and title, and shows it. The order routines hand the kind,
 * order id or table to the order screen before calling ShowPage. Placement is read from and
 * written to the configuration section named after the window's object name. The rest are message
 * boxes, help links and combo fillers fed from a data set or a query.
 */
#include "widgets/page/PageModel.h"

#include "core/config/ConfigFile.h"
#include "core/db/DataSet.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/services/OrderScreen.h"
#include "core/text/Tr.h"
#include "platform/shell/Shell.h"
#include "widgets/i18n/FormTranslator.h"

#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSqlRecord>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace POSUtils {

namespace {
// Not owned; set and replaced only through SetPageHost.
IPageHost* g_pageHost = nullptr;
// QPointer: a deleted page reads back as null, so CurrentPage never returns a freed widget.
QPointer<QWidget> g_currentPage;
QPointer<QWidget> g_orderPage;
// Kept even without a host, so HeaderText can still read it back.
QString g_headerText;
std::function<QWidget*()> g_orderPageFactory;

// Keys under the window's section; WindState holds 0 normal, 1 minimised, 2 maximised.
const QString kPlacementLeft = QStringLiteral("Left");
const QString kPlacementTop = QStringLiteral("Top");
const QString kPlacementWidth = QStringLiteral("Width");
const QString kPlacementHeight = QStringLiteral("Height");
const QString kPlacementState = QStringLiteral("WindState");

void setHeader(const QString& text) {
    g_headerText = text;
    if (g_pageHost)
        g_pageHost->SetHeaderText(text);
}
} // namespace

// Returns the previous host so a caller, such as a test, can put it back.
IPageHost* SetPageHost(IPageHost* host) {
    IPageHost* previous = g_pageHost;
    g_pageHost = host;
    return previous;
}

QString HeaderText() { return g_headerText; }
QWidget* CurrentPage() { return g_currentPage; }
void ResetCurrentPage() {
    g_currentPage = nullptr;
    g_orderPage = nullptr;
}

void AdoptPage(QWidget* page) {
    // Without a host or panel the page keeps its parent and is only hidden, so it can still be
    // made current and shown.
    if (g_pageHost && g_pageHost->ClientPanel()) {
        QWidget* panel = g_pageHost->ClientPanel();
        page->setParent(panel);
        if (panel->layout())
            panel->layout()->addWidget(page);
    }
    page->hide();
}

void ShowPage(QWidget* page) {
    if (!page)
        return;
    // The page shown again is hidden first so that its show handler runs once more.
    if (g_currentPage)
        g_currentPage->hide();
    g_currentPage = page;
    // A tag above 0 names the translated text, with the title as its default; otherwise the title
    // is shown as it is.
    const int tag = page->property(agTranslator::kTagProperty).toInt();
    setHeader(tag > 0 ? Tr(tag, page->windowTitle()) : page->windowTitle());
    // A page made before the host was installed, or parented elsewhere, is moved into the panel
    // here.
    if (g_pageHost && g_pageHost->ClientPanel() && page->parentWidget() != g_pageHost->ClientPanel())
        AdoptPage(page);
    // Top-left of the panel, in case the panel has no layout to place it.
    page->move(0, 0);
    page->show();
    agTranslator::TranslateFormIfActive(page);
}

// Hiding and showing again runs the page's show handler without changing the current page or the
// header.
void ReshowCurrentPage() {
    if (QWidget* page = g_currentPage) {
        page->hide();
        page->show();
    }
}

void SetOrderPageFactory(std::function<QWidget*()> factory) { g_orderPageFactory = std::move(factory); }
QWidget* OrderPage() { return g_orderPage; }
void ForgetOrderPage() { g_orderPage = nullptr; }

// The kind goes to the order screen, and the title and tag are set, before ShowPage works out the
// header from them: any non-zero kind reads as an order, 0 as a quote.
void ShowOrderPage(int kind) {
    QWidget* page = g_orderPage;
    if (!page)
        return;
    Services::OrderScreen().SetOrderKind(kind);
    if (kind != 0) {
        page->setWindowTitle(QStringLiteral("Order"));
        page->setProperty(agTranslator::kTagProperty, 64);
    } else {
        page->setWindowTitle(QStringLiteral("Quote"));
        page->setProperty(agTranslator::kTagProperty, 889);
    }
    ShowPage(page);
}

QWidget* CreateOrderPage() {
    // Made once: later calls return the same page until ForgetOrderPage or its deletion clears the
    // pointer; without a factory, or when it returns null, the result is null.
    if (!g_orderPage && g_orderPageFactory) {
        g_orderPage = g_orderPageFactory();
        if (g_orderPage)
            AdoptPage(g_orderPage);
    }
    return g_orderPage;
}

void OpenOrderPage(int kind, int clientId) {
    // Nothing happens when no order page can be made.
    if (!CreateOrderPage())
        return;
    ShowOrderPage(kind);
    // A quote always starts a new order; an order (kind 1) starts one only with the AwaysNewOrder
    // preference on or a client given. For example, kind 1 with client 0 and the preference off
    // shows the order the page already held. Other kinds never start one.
    if (kind == 0 || (kind == 1 && (Preferences::Prefs()->AwaysNewOrder || clientId != 0))) {
        Services::OrderScreen().MakeNewOrder(clientId);
        Services::OrderScreen().GetOrder();
    }
}

// The order id and table are set before the page is shown; no new order is made here.
void ShowOrder(int orderId, int kind, int tableId) {
    Services::OrderScreen().SetOrderId(orderId);
    Services::OrderScreen().SetTableId(tableId);
    ShowOrderPage(kind);
}

void RestorePlacement(QWidget* window) {
    TVelmorMemIniFile* ini = ConfigIni();
    if (!ini || !window)
        return;
    const QString section = window->objectName();
    // Starts from the current geometry, so any key left at 0 keeps the window's own value.
    QRect r = window->geometry();
    const int left = ini->ReadInteger(section, kPlacementLeft, 0);
    const int top = ini->ReadInteger(section, kPlacementTop, 0);
    const int width = ini->ReadInteger(section, kPlacementWidth, 0);
    const int height = ini->ReadInteger(section, kPlacementHeight, 0);
    // A left or top of 0 counts as unset, as does a width or height of 0 or less.
    if (left != 0)
        r.moveLeft(left);
    if (top != 0)
        r.moveTop(top);
    if (width > 0)
        r.setWidth(width);
    if (height > 0)
        r.setHeight(height);
    // A stored place on a screen that is gone would put the window out of sight: keep it on one.
    const QScreen* screen = QGuiApplication::screenAt(r.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        // Example: a stored left of 3000 with no screen there finds no screen at the centre, so
        // the primary screen is used; its area does not hold the centre, so the rectangle is
        // shrunk to fit and centred on it.
        if (!avail.intersects(r) || !avail.contains(r.center())) {
            r.setSize(r.size().boundedTo(avail.size()));
            r.moveCenter(avail.center());
        }
    }
    window->setGeometry(r);
    // Only normal and maximised are restored: a minimised dialog would be invisible and yet block.
    if (ini->ReadInteger(section, kPlacementState, 0) == 2)
        window->setWindowState(Qt::WindowMaximized);
    else
        window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

bool ShowFormWithPlacement(QWidget* window, bool modal, bool restorePlacement) {
    if (restorePlacement)
        RestorePlacement(window);
    if (modal) {
        // A modal QDialog runs its own loop, and the result tells whether it was accepted; a modal
        // plain widget is only made application-modal and shown, returning true at once, as does
        // every non-modal call.
        if (auto* dialog = qobject_cast<QDialog*>(window))
            return dialog->exec() == QDialog::Accepted;
        window->setWindowModality(Qt::ApplicationModal);
    }
    window->show();
    return true;
}

void CloseFormWithPlacement(QWidget* window, bool freeIt) {
    if (!window)
        return;
    if (TVelmorMemIniFile* ini = ConfigIni()) {
        const QString section = window->objectName();
        // normalGeometry keeps the restore size of a maximised window; when it is invalid, the
        // current geometry is stored instead.
        const QRect r = window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
        ini->WriteInteger(section, kPlacementLeft, r.left());
        ini->WriteInteger(section, kPlacementTop, r.top());
        ini->WriteInteger(section, kPlacementWidth, r.width());
        ini->WriteInteger(section, kPlacementHeight, r.height());
        const Qt::WindowStates s = window->windowState();
        // Minimised is stored as 1, although RestorePlacement brings back only state 2.
        ini->WriteInteger(section, kPlacementState, s & Qt::WindowMinimized ? 1 : (s & Qt::WindowMaximized ? 2 : 0));
    }
    // The placement is saved whether the window is then freed or only hidden.
    if (freeIt)
        delete window;
    else
        window->hide();
}

void ShowDone() { QMessageBox::information(nullptr, QString(), QStringLiteral("Done!")); }

void ErrorBox(const QString& text) { QMessageBox::critical(nullptr, QString(), text); }

QString HelpSiteAddress() {
    QString site;
    if (TVelmorMemIniFile* ini = ConfigIni())
        site = ini->ReadString(QStringLiteral("Main"), QStringLiteral("HelpSite"), QString()).trimmed();
    // An empty or blank setting falls back to the built-in address.
    if (site.isEmpty())
        site = QStringLiteral("https://help.velmor.example");
    // Trailing slashes are dropped so HelpPageUrl adds exactly one before "p": a setting ending in
    // "site/" gives "site/p/<key>".
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

QString HelpPageUrl(const QString& key) { return HelpSiteAddress() + QStringLiteral("/p/") + key; }

void OpenHelpPage(const QString& key) { ShellOpen(HelpPageUrl(key)); }

void FillComboFromQuery(int kind, QComboBox* combo, Db::DataSet& dataSet) {
    dataSet.first();
    combo->clear();
    // Kind 2 starts with a "- None -" item carrying 0.
    if (kind == 2)
        combo->addItem(QStringLiteral("- None -"), 0);
    QString text = QStringLiteral("name");
    QString id;
    // The kind picks the id column: 1 countries, 2 states, 3 tables (shown by code), 4 payment
    // options; any other kind shows the name with 0 as every item's data.
    switch (kind) {
    case 1: id = QStringLiteral("countryid"); break;
    case 2: id = QStringLiteral("stateid"); break;
    case 3:
        text = QStringLiteral("code");
        id = QStringLiteral("tableid");
        break;
    case 4: id = QStringLiteral("payoptionid"); break;
    default: break;
    }
    // The do-while comes after the emptiness check, so the first row is added before next() moves
    // on; an empty set adds nothing.
    if (!dataSet.isEmpty()) {
        dataSet.first();
        do {
            combo->addItem(dataSet.value(text).toString(), id.isEmpty() ? 0 : dataSet.value(id).toInt());
        } while (dataSet.next());
    }
    // No item is current afterwards, not even "- None -".
    combo->setCurrentIndex(-1);
}

void FillPriceLevelCombo(QComboBox* combo, Db::Database& db) {
    combo->clear();
    // "Regular Price" with id 0 comes first and is selected, whatever the query returns.
    combo->addItem(QStringLiteral("Regular Price"), 0);
    QSqlQuery q = Db::Sql::select(db, QStringLiteral("select * from PriceLevel order by pricelevelid"));
    // Column positions are looked up once, by name, from the record and used for every row.
    const int nameCol = q.record().indexOf(QStringLiteral("NAME"));
    const int idCol = q.record().indexOf(QStringLiteral("PRICELEVELID"));
    while (q.next())
        combo->addItem(Db::FieldValue(q, nameCol).toString(), Db::FieldValue(q, idCol).toInt());
    combo->setCurrentIndex(0);
}

} // namespace POSUtils
