#include "sales/order/OrderScreen.h"

#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/services/OrderScreen.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "widgets/page/PageModel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest>
#include <memory>

using namespace TestSupport;

namespace {
QString S(const char* t) { return QString::fromUtf8(t); }
}

class TestOrderScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<TemplateCopy> m_t;
    std::unique_ptr<POSUtils::ScopedLogOn> m_logOn;
    std::unique_ptr<POSUtils::ScopedSettings> m_settings;
    std::unique_ptr<POSUtils::ScopedFlavour> m_flavour;
    std::unique_ptr<Preferences::ScopedPrefs> m_prefs;
    int m_table = 0;

    Db::Database& db() { return m_t->db(); }

private slots:
    void init() {
        m_t = std::make_unique<TemplateCopy>();
        QVERIFY2(m_t->ok(), qPrintable(m_t->error()));
        m_logOn = std::make_unique<POSUtils::ScopedLogOn>();
        m_settings = std::make_unique<POSUtils::ScopedSettings>();
        m_flavour = std::make_unique<POSUtils::ScopedFlavour>(0);
        auto p = std::make_shared<TPrefs>();
        p->UseTables = true;
        p->ShowChitNumber = true;
        m_prefs = std::make_unique<Preferences::ScopedPrefs>(p);
        POSUtils::LogOn().CurrentWorkerId = Db::Sql::value(db(), S("select workerid from Worker where login = 'admin'")).toInt();
        POSUtils::LogOn().WorkstationId = 1;
        m_table = Db::Sql::insertReturning(db(), S("insert into RTable (code) values ('T1') returning tableid"), {},
                                           S("TABLEID")).toInt();
    }
    void cleanup() {
        m_prefs.reset();
        m_flavour.reset();
        m_settings.reset();
        m_logOn.reset();
        m_t.reset();
    }

    void captionsByKind() {
        const TOrderCaptions order = OrderCaptions(1), quote = OrderCaptions(0);
        QCOMPARE(order.newOrder, S("New Order"));
        QCOMPARE(order.orderLabel, S("Order:"));
        QCOMPARE(order.deleteOrder, S("Delete Order"));
        QCOMPARE(quote.newOrder, S("New Quote"));
        QCOMPARE(quote.printInvoice, S("Print Quote"));
        QCOMPARE(quote.sheet, S("Quote"));
    }

    // The page installs itself as the order screen; leaving it saves the open document and showing it
    // again reloads the table's order.
    void leaveAndReturnKeepsOrder() {
        TfrmOrder page(db(), nullptr);
        QCOMPARE(&Services::OrderScreen(), static_cast<Services::IOrderScreen*>(&page));
        QCOMPARE(frmOrder, &page);
        page.resize(900, 600);
        page.SetTableId(m_table);
        page.show();
        auto* label = page.findChild<QLabel*>(S("lblOrderNo"));
        QCOMPARE(label->text(), S("new"));
        page.MakeNewOrder(0);
        const int id = page.OrderId();
        QVERIFY(id != 0);
        auto* persons = page.findChild<QLineEdit*>(S("edtPersons"));
        persons->setFocus();
        persons->clear();
        QTest::keyClicks(persons, S("3x-4"));
        QCOMPARE(persons->text(), S("34"));
        page.hide();
        QCOMPARE(page.OrderId(), 0);
        QCOMPARE(Db::Sql::value(db(), S("select persons from SOrder where orderid=?"), {id}).toInt(), 34);
        page.show();
        QCOMPARE(page.OrderId(), id);
        QVERIFY(label->text().startsWith(Db::Sql::value(db(), S("select orderno from SOrder where orderid=?"), {id})
                                             .toString()));
        const QString shots = qEnvironmentVariable("VELMOR_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QCoreApplication::processEvents();   // the layout follows the texts just set
            page.grab().save(shots + S("/order-screen.png"));
        }
    }

    void quoteCaptionsOnPage() {
        TfrmOrder page(db(), nullptr);
        page.SetOrderKind(0);
        QCOMPARE(page.findChild<QLabel*>(S("lblOrder"))->text(), S("Quote:"));
        auto* tabs = page.findChild<QTabWidget*>(S("pgcOrder"));
        QCOMPARE(tabs->tabText(0), S("Quote"));
    }
};

QTEST_MAIN(TestOrderScreen)
#include "tst_orderscreen.moc"
