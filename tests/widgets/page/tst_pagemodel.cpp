/*
 * Checks the page helpers in POSUtils and PageRegistry: showing pages inside a host panel, opening
 * the order page under the new-order preference, filling combo boxes from queries and building
 * help links. Host registers itself as the page host when built; when destroyed it resets the
 * current page and unregisters, so each test builds it before opening pages. Screen swaps in a
 * recording order screen and puts the previous one back. Pages and the order page factory are
 * cleared at the end of each test so later tests start empty.
 */
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"

#include "core/config/ConfigFile.h"
#include "core/db/DataSet.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/services/OrderScreen.h"
#include "support/TestDb.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

namespace {
struct Host : POSUtils::IPageHost {
    QWidget panel;
    QString header;
    Host() {
        // The layout is owned by the panel that pages are placed into.
        new QVBoxLayout(&panel);
        POSUtils::SetPageHost(this);
    }
    // The current page is reset while the host is still registered, and only then is the host
    // cleared.
    ~Host() override {
        POSUtils::ResetCurrentPage();
        POSUtils::SetPageHost(nullptr);
    }
    QWidget* ClientPanel() override { return &panel; }
    void SetHeaderText(const QString& text) override { header = text; }
};

// Counts show events; its window title is what the host header should show.
class CountingPage : public QWidget {
public:
    explicit CountingPage(QWidget* parent = nullptr) : QWidget(parent) { setWindowTitle(QStringLiteral("Counting")); }
    int shows = 0;

protected:
    void showEvent(QShowEvent*) override { ++shows; }
};

// Records the order kind and the client of each new order in place of the real screen.
struct Screen : Services::NullOrderScreen {
    Screen() { previous = Services::SetOrderScreen(this); }
    ~Screen() override { Services::SetOrderScreen(previous); }
    void SetOrderKind(int k) override { kind = k; }
    void MakeNewOrder(int client) override { newOrders << client; }
    int kind = -1;
    QList<int> newOrders;
    Services::IOrderScreen* previous = nullptr;
};
} // namespace

class TestPageModel : public QObject {
    Q_OBJECT
private slots:
    void showingTheCurrentPageRunsItsShowAgain() {
        Host host;
        host.panel.show();
        CountingPage* page = nullptr;
        // The pointer starts null; OpenPageOf fills it with a new page parented to the host panel.
        POSUtils::OpenPageOf(page);
        QCOMPARE(page->parentWidget(), &host.panel);
        QCOMPARE(page->shows, 1);
        QCOMPARE(host.header, QStringLiteral("Counting"));
        POSUtils::ShowPage(page);
        QCOMPARE(page->shows, 2);
        CountingPage* other = nullptr;
        POSUtils::OpenPageOf(other);
        // Opening another page hides the previous one and makes the new one current.
        QVERIFY(page->isHidden());
        QCOMPARE(POSUtils::CurrentPage(), other);
        POSUtils::ReshowCurrentPage();
        QCOMPARE(other->shows, 2);
        // A null page leaves the current page as it was.
        POSUtils::ShowPage(nullptr);
        QCOMPARE(POSUtils::CurrentPage(), other);
        // A command without its screen yet gets a page saying so, made once.
        QWidget* a = PageRegistry::OpenPage(QStringLiteral("Nothing"), QStringLiteral("Nothing Yet"), 0);
        QVERIFY(a->findChild<QLabel*>()->text().contains(QLatin1String("Nothing Yet")));
        // The same command opens the same placeholder page rather than a second one.
        QCOMPARE(PageRegistry::OpenPage(QStringLiteral("Nothing"), QStringLiteral("Nothing Yet"), 0), a);
        QCOMPARE(host.header, QStringLiteral("Nothing Yet"));
        // Clears the registered pages so later tests start from none.
        PageRegistry::ForgetPages();
    }

    void orderPageStartsNewDocumentsAsTheRulesSay() {
        Host host;
        Screen screen;
        auto prefs = std::make_shared<TPrefs>();
        // With the preference off, kind 1 and client 0 keep the current order. A nonzero client,
        // or kind 0, starts a new one, and kind 0 shows Quote in the header.
        prefs->AwaysNewOrder = false;
        Preferences::ScopedPrefs scoped(prefs);
        POSUtils::SetOrderPageFactory([] { return new QWidget; });
        POSUtils::OpenOrderPage(1, 0);
        QVERIFY(screen.newOrders.isEmpty()); // keeps its current order
        QCOMPARE(screen.kind, 1);
        QCOMPARE(host.header, QStringLiteral("Order"));
        POSUtils::OpenOrderPage(1, 42);
        POSUtils::OpenOrderPage(0, 0);
        QCOMPARE(screen.newOrders, (QList<int>{42, 0}));
        QCOMPARE(host.header, QStringLiteral("Quote"));
        auto always = std::make_shared<TPrefs>();
        always->AwaysNewOrder = true;
        Preferences::SetPrefs(always);
        // With the preference on, even kind 1 with client 0 starts a new order, the third one.
        POSUtils::OpenOrderPage(1, 0);
        QCOMPARE(screen.newOrders.size(), 3);
        POSUtils::SetOrderPageFactory({});
        delete POSUtils::OrderPage();
    }

    void combosAndHelp() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Db::DataSet states(t.db());
        states.setSql(QStringLiteral("select * from State where stateid < 0"));
        states.open();
        QComboBox combo;
        // An empty query leaves only the none entry, and nothing is selected.
        POSUtils::FillComboFromQuery(2, &combo, states);
        QCOMPARE(combo.count(), 1);
        QCOMPARE(combo.itemText(0), QStringLiteral("- None -"));
        QCOMPARE(combo.currentIndex(), -1);
        Db::DataSet pay(t.db());
        pay.setSql(QStringLiteral("select * from PayOption order by payoptionid"));
        pay.open();
        POSUtils::FillComboFromQuery(4, &combo, pay);
        QCOMPARE(combo.count(), pay.recordCount());
        // Each item carries a positive id as its data.
        QVERIFY(combo.itemData(0).toInt() > 0);
        Db::Sql::exec(t.db(), QStringLiteral("insert into PriceLevel (name) values ('Happy hour')"));
        // Regular Price always comes first, the inserted level comes last, and index 0 is
        // selected.
        POSUtils::FillPriceLevelCombo(&combo, t.db());
        QCOMPARE(combo.itemText(0), QStringLiteral("Regular Price"));
        QCOMPARE(combo.itemText(combo.count() - 1), QStringLiteral("Happy hour"));
        QCOMPARE(combo.currentIndex(), 0);

        // The scoped ini keeps the written HelpSite to this test. HelpPageUrl puts p/ and the page
        // name after the configured site.
        ScopedConfigIni ini;
        POSUtils::ConfigIni()->WriteString(QStringLiteral("Main"), QStringLiteral("HelpSite"),
                                           QStringLiteral("https://docs.shop.example/"));
        QCOMPARE(POSUtils::HelpPageUrl(QStringLiteral("order")), QStringLiteral("https://docs.shop.example/p/order"));
    }
};

QTEST_MAIN(TestPageModel)
#include "tst_pagemodel.moc"
