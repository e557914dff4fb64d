// The caller-ID pop-up on a template database: the client found for a number, "New Order" for a known
// client, an unknown caller (with and without a name) and a withheld number, a failed save or start
// leaving nothing behind, and the pop-up's two buttons reached through the caller-ID device.

#include "sales/callerid/CallerIDLogic.h"
#include "sales/callerid/CallerIDNotif.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "devices/fakes/FakeDevices.h"
#include "support/OrderFakes.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace TestSupport;
using CallerIDNotif::FindClient;
using CallerIDNotif::NewOrder;
using Services::TCallerIDData;

namespace {
QString S(const char* t) { return QString::fromUtf8(t); }

int AddClient(Db::Database& db, const char* fname, const char* lname, const char* phone, const char* mobile) {
    return Db::Sql::insertReturning(
               db, S("insert into Client (fname, lname, phone, mobile) values (?, ?, ?, ?) returning clientid"),
               {S(fname), S(lname), S(phone), S(mobile)}, S("CLIENTID"))
        .toInt();
}

class Screen : public FakeOrderScreen {
public:
    explicit Screen(Db::Database* db) : FakeOrderScreen(db) {}
    bool saveSucceeds = true;
    int saves = 0;
    QList<int> loaded;
    bool UpdateAll() override {
        ++saves;
        return saveSucceeds;
    }
    void GetOrder() override { loaded << orderId; }
};

// Runs what on the next modal dialog once it is shown.
void OnModal(std::function<void(QWidget*)> what) {
    QTimer::singleShot(0, [what] {
        QWidget* modal = nullptr;
        QTRY_VERIFY((modal = QApplication::activeModalWidget()) != nullptr);
        what(modal);
    });
}
} // namespace

class TestCallerID : public QObject {
    Q_OBJECT
    std::unique_ptr<SalesTill> m_till;
    int m_ann = 0, m_bob = 0, m_nophone = 0;

    Db::Database& db() { return m_till->db(); }
    int count(const char* sql, const Db::Params& p = {}) { return m_till->count(S(sql), p); }
    QVariant clientOf(int orderId) {
        return Db::Sql::value(db(), S("select clientid from SOrder where orderid = ?"), {orderId});
    }

private slots:
    void init() {
        m_till = std::make_unique<SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        m_ann = AddClient(db(), "Ann", "Bee", "555-100", "");
        m_bob = AddClient(db(), "Bob", "Cole", "", "0700-200");
        m_nophone = AddClient(db(), "No", "Phone", "", ""); // must never be taken for a withheld caller
    }
    void cleanup() { m_till.reset(); }

    void findsTheClientByPhoneOrMobile() {
        struct Case {
            const char* number;
            int client;
            const char* name;
        };
        const Case cases[] = {
            {"555-100", m_ann, "Ann Bee"}, {"0700-200", m_bob, "Bob Cole"}, {"999", 0, "Unknown client"}, {"", 0, ""}};
        for (const Case& c : cases) {
            const auto found = FindClient(db(), S(c.number));
            QCOMPARE(found.clientId, c.client);
            QCOMPARE(found.name, S(c.name));
        }
    }

    void newOrderForKnownAndUnknownCallers() {
        Screen screen(&db());
        const int clients = count("select count(*) from Client");
        int shown = 0;
        const auto show = [&shown] { ++shown; };

        // A known client: the new order carries it, no client is made.
        TCallerIDData call{S("0700-200"), S("BOB C")};
        QVERIFY(NewOrder(db(), screen, call, FindClient(db(), call.Phone), show));
        QCOMPARE(clientOf(screen.orderId).toInt(), m_bob);
        QCOMPARE(screen.loaded, QList<int>{screen.orderId});
        QCOMPARE(shown, 1);
        QCOMPARE(count("select count(*) from Client"), clients);

        // An unknown number with a name: a client of that last name and that phone; the next call finds it.
        call = {S("555-777"), S("DOE JOHN")};
        QVERIFY(NewOrder(db(), screen, call, FindClient(db(), call.Phone), show));
        const int made = clientOf(screen.orderId).toInt();
        QVERIFY(made != 0);
        QCOMPARE(
            Db::Sql::value(db(), S("select lname || '/' || phone from Client where clientid = ?"), {made}).toString(),
            S("DOE JOHN/555-777"));
        QCOMPARE(FindClient(db(), call.Phone).clientId, made);

        // Without a name the number is the last name.
        call = {S("555-888"), QString()};
        QVERIFY(NewOrder(db(), screen, call, FindClient(db(), call.Phone), show));
        QCOMPARE(Db::Sql::value(db(), S("select lname from Client where clientid = ?"), {clientOf(screen.orderId)})
                     .toString(),
                 S("555-888"));

        // A withheld number: the order without a client, and no client made.
        const int before = count("select count(*) from Client");
        call = {QString(), S("PRIVATE")};
        QVERIFY(NewOrder(db(), screen, call, FindClient(db(), call.Phone), show));
        QVERIFY(screen.orderId != 0);
        QVERIFY(clientOf(screen.orderId).isNull());
        QCOMPARE(count("select count(*) from Client"), before);
        QCOMPARE(shown, 4);
    }

    void failureLeavesNothingBehind() {
        const int orders = count("select count(*) from SOrder");
        const int clients = count("select count(*) from Client");
        const TCallerIDData call{S("555-999"), S("NEW CALLER")};

        // The order shown cannot be saved: nothing is started.
        {
            Screen screen(&db());
            screen.saveSucceeds = false;
            int shown = 0;
            QVERIFY(!NewOrder(db(), screen, call, FindClient(db(), call.Phone), [&shown] { ++shown; }));
            QCOMPARE(shown, 0);
            QCOMPARE(screen.madeOrders, 0);
        }
        // The order screen cannot start the order (it says why itself): the new client goes too.
        {
            RecordingPrompt prompt;
            Screen screen(nullptr); // starts no order
            screen.orderId = 0;
            QVERIFY(!NewOrder(db(), screen, call, FindClient(db(), call.Phone)));
            QCOMPARE(screen.madeOrders, 1);
        }
        QCOMPARE(count("select count(*) from SOrder"), orders);
        QCOMPARE(count("select count(*) from Client"), clients);
    }

    // Through the device: the pop-up shows the call; Cancel changes nothing, New Order starts the order.
    void popUpButtonsThroughTheDevice() {
        DataModule dm;
        QVERIFY(dm.Connect(Db::ParseLocation(m_till->path())));
        ScopedDataModule installed(dm);
        Screen screen(&dm.co());
        Devices::FakeCallerID device;
        CallerIDNotif::InstallCallerIDHandler(device);
        const int orders = count("select count(*) from SOrder");
        const int clients = count("select count(*) from Client");

        QStringList seen;
        OnModal([&seen](QWidget* modal) {
            auto* w = qobject_cast<TfrmCallerIDNotif*>(modal);
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), S("Caller ID Notification"));
            seen << w->lblPhone->text() << w->lblName->text() << w->lblClientName->text();
            SaveScreenshot(w, S("caller-id"));
            w->btnCancel->click();
        });
        QVERIFY(device.Ring({S("555-4242"), S("SMITH J")}));
        QCOMPARE(seen, (QStringList{S("555-4242"), S("SMITH J"), S("Unknown client")}));
        QCOMPARE(count("select count(*) from SOrder"), orders);
        QCOMPARE(count("select count(*) from Client"), clients);
        QCOMPARE(screen.madeOrders, 0);

        seen.clear();
        OnModal([&seen](QWidget* modal) {
            auto* w = qobject_cast<TfrmCallerIDNotif*>(modal);
            QVERIFY(w);
            seen << w->lblClientName->text() << w->btnOK->Caption();
            w->btnOK->click();
        });
        QVERIFY(device.Ring({S("555-100"), QString()}));
        QCOMPARE(seen, (QStringList{S("Ann Bee"), S("New Order")}));
        QCOMPARE(count("select count(*) from SOrder"), orders + 1);
        QCOMPARE(clientOf(screen.orderId).toInt(), m_ann);
        QCOMPARE(count("select count(*) from Client"), clients);
    }
};

QTEST_MAIN(TestCallerID)
#include "tst_callerid.moc"
