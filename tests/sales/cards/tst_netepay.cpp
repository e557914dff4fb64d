/*
 * Tests card payment through the TNETePay client against a FakeCardGateway that the card-gateway
 * factory hands out. init installs preferences, log-on and sales state, a prompt that records
 * error boxes, and the fake gateway. Each test queues canned replies in gateway->replies, fills
 * the shared card data through pay and calls ProcessCard::ProcessCardPayment. It then checks the
 * recorded calls, the card data, the recorded errors and the client that ProcessCard keeps between
 * payments. cleanup frees that kept client and puts the earlier factory back, so every test begins
 * with set-up again.
 */
#include "core/prefs/Prefs.h"
#include "core/state/LogOnState.h"
#include "core/state/SalesState.h"
#include "platform/cardgateway/FakeCardGateway.h"
#include "sales/cards/NETePay.h"
#include "sales/cards/ProcessCard.h"
#include "support/RecordingPrompt.h"

#include <QtTest>

#include <limits>

using Call = FakeCardGateway::Call;
using POSUtils::CardTransData;

namespace {

// Replies come from FakeCardGateway::Reply as a status, a text response and optional extra markup;
// the failure tests show that the text response is what reaches the error box.
QString Approved(const QString& extra = {}) { return FakeCardGateway::Reply("Approved", "AP*", extra); }
QString Success() { return FakeCardGateway::Reply("Success", "Initialized"); }
// An approved sale whose TranResponse carries the masked account, expiry and reference number that
// firstPaymentSetsUpAndSells expects to find in CardTransData.
const QString kSaleReply =
    FakeCardGateway::Reply("Approved", "AP*",
                           "<TranResponse><AcctNo>XXXXXXXXXXXX4242</AcctNo><ExpDate>1225</ExpDate>"
                           "<RefNo>0042</RefNo></TranResponse>");

// These fields are shared by admin and sale commands and are taken from what init sets. "M&1" is
// sent escaped as "M&amp;1", OperatorID 7 is CurrentWorkerId and TerminalName 4 is WorkstationId.
// The sequence number is zero-padded to eight digits, so 1 becomes "00000001".
QString Common(int sequenceNo) {
    return QStringLiteral("<MerchantID>M&amp;1</MerchantID><TerminalID>T1</TerminalID><OperatorID>7</OperatorID>"
                          "<SecureDevice>PDC2</SecureDevice><ComPort>3</ComPort><SequenceNo>%1</SequenceNo>"
                          "<TerminalName>4</TerminalName>")
        .arg(sequenceNo, 8, 10, QChar('0'));
}
// This is the device set-up command, which carries the pad type from the preferences; it is the
// first transaction and so has sequence number 0.
QString AdminCommand(int sequenceNo) {
    return "<?xml version=\"1.0\"?><TStream><Admin>" + Common(sequenceNo) +
           "<TranCode>SecureDeviceInit</TranCode><TranType>Setup</TranType><PadType>VX810</PadType></Admin></TStream>";
}
// The invoice fills both InvoiceNo and RefNo. The purchase is given as text so each test states
// the exact formatted amount it expects on the wire.
QString SaleCommand(int sequenceNo, int invoice, const QString& purchase) {
    return "<?xml version=\"1.0\"?><TStream><Transaction>" + Common(sequenceNo) +
           QStringLiteral(
               "<TranCode>Sale</TranCode><TranType>Credit</TranType><InvoiceNo>%1</InvoiceNo><RefNo>%1</RefNo>"
               "<Account><AcctNo>SecureDevice</AcctNo></Account><Amount><Purchase>%2</Purchase></Amount>"
               "</Transaction></TStream>")
               .arg(invoice)
               .arg(purchase);
}

} // namespace

class TestNETePay : public QObject {
    Q_OBJECT
private:
    // These scoped objects replace the global preferences, log-on and sales state for one test and
    // restore them when they are reset.
    std::unique_ptr<Preferences::ScopedPrefs> prefs;
    std::unique_ptr<POSUtils::ScopedLogOn> logOn;
    std::unique_ptr<POSUtils::ScopedSalesState> sales;
    std::unique_ptr<TestSupport::RecordingPrompt> prompt;
    std::shared_ptr<FakeCardGateway> gateway;
    // Holds the factory that was installed before init, so cleanup can put it back.
    CardGatewayFactory previousFactory;

    // Sets only the amount and the invoice on the shared card data; any other field keeps its
    // value from earlier payments in the same test.
    void pay(double amount, int invoice) {
        CardTransData().Amount = amount;
        CardTransData().InvoiceNo = invoice;
    }

private slots:
    // A German locale makes "," the decimal separator, so the tests prove that amounts still go
    // out with ".".
    void init() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        auto p = std::make_shared<TPrefs>();
        p->CCGateway = 1;
        p->CCMerchantID = "M&1";
        p->CCTerminalID = "T1";
        p->CCSecureDevice = "PDC2";
        p->CCCOMPort = 3;
        p->CCPadType = "VX810";
        p->CCHostList = "10.0.0.5;10.0.0.6";
        p->CCClientServerPassword = "pw";
        prefs = std::make_unique<Preferences::ScopedPrefs>(p);
        logOn = std::make_unique<POSUtils::ScopedLogOn>();
        POSUtils::LogOn().CurrentWorkerId = 7;
        POSUtils::LogOn().WorkstationId = 4;
        sales = std::make_unique<POSUtils::ScopedSalesState>();
        prompt = std::make_unique<TestSupport::RecordingPrompt>();
        gateway = std::make_shared<FakeCardGateway>();
        // SetCardGatewayFactory returns the factory it replaces. The one installed here makes
        // controls backed by this test's gateway and counts them in controlsMade and
        // controlsFreed.
        previousFactory = SetCardGatewayFactory(gateway->Factory(gateway));
    }
    void cleanup() {
        // Freeing the kept client first stops one test's set-up and sequence number from carrying
        // into the next test.
        ProcessCard::FreeNETePayClient();
        SetCardGatewayFactory(previousFactory);
        prompt.reset();
        sales.reset();
        logOn.reset();
        prefs.reset();
        QLocale::setDefault(QLocale::c());
    }

    // The first payment sets the control up (server list, then the device), then sells; the reply's
    // card data comes back; the amount has "." and two places under a "," locale.
    void firstPaymentSetsUpAndSells() {
        gateway->replies = {Success(), Success(), kSaleReply};
        pay(12.5, 1001);
        QVERIFY(ProcessCard::ProcessCardPayment());
        // Three calls are made: the server list, then device set-up with sequence 0, then the sale
        // with sequence 1. SequenceNo ends at 2, so every transaction sent advances it by one.
        QCOMPARE(gateway->calls.size(), 3);
        QCOMPARE(gateway->calls[0].kind, Call::ServerConfig);
        QCOMPARE(gateway->calls[0].text, "10.0.0.5;10.0.0.6");
        QCOMPARE(gateway->calls[0].processControl, 1);
        QCOMPARE(gateway->calls[1].kind, Call::ProcessTransaction);
        QCOMPARE(gateway->calls[1].text, AdminCommand(0));
        QCOMPARE(gateway->calls[2].text, SaleCommand(1, 1001, "12.50"));
        // mid(1) skips the server-list call; both transactions carry process control 1, the
        // password from the preferences and an empty user trace.
        for (const Call& c : gateway->calls.mid(1)) {
            QCOMPARE(c.processControl, 1);
            QCOMPARE(c.password, "pw");
            QCOMPARE(c.userTrace, "");
        }
        QCOMPARE(CardTransData().AccountNumber, "XXXXXXXXXXXX4242");
        QCOMPARE(CardTransData().ExpDate, "1225");
        QCOMPARE(CardTransData().TransId, "0042");
        QVERIFY(prompt->errors.isEmpty());
        QVERIFY(ProcessCard::NETePayClient());
        QCOMPARE(ProcessCard::NETePayClient()->SequenceNo, 2);
    }

    // The second payment of the run sells at once on the kept client, its sequence number going on.
    void keptClientContinuesSequence() {
        // Four replies are queued, but set-up happens only once: the second payment uses the last
        // reply directly.
        gateway->replies = {Success(), Success(), kSaleReply, kSaleReply};
        pay(10, 1001);
        QVERIFY(ProcessCard::ProcessCardPayment());
        pay(3.333, 1002);
        QVERIFY(ProcessCard::ProcessCardPayment());
        QCOMPARE(gateway->calls.size(), 4);
        // 3.333 goes out as "3.33", and the sale uses sequence 2 because the first payment used 0
        // and 1.
        QCOMPARE(gateway->calls[3].text, SaleCommand(2, 1002, "3.33"));
        QCOMPARE(gateway->controlsMade, 1);
        QCOMPARE(ProcessCard::NETePayClient()->SequenceNo, 3);
    }

    // A failed set-up shows the reply's text, frees the client, and the next payment starts over.
    void failedSetUp_data() {
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<int>("calls");
        QTest::addColumn<QString>("text");
        QTest::newRow("server list refused")
            << QStringList{FakeCardGateway::Reply("Error", "No Live Servers")} << 1 << "No Live Servers";
        QTest::newRow("device set-up refused")
            << QStringList{Success(), FakeCardGateway::Reply("Error", "Device not found")} << 2 << "Device not found";
    }
    void failedSetUp() {
        QFETCH(QStringList, replies);
        QFETCH(int, calls);
        QFETCH(QString, text);
        gateway->replies = replies;
        pay(5, 1);
        // When set-up fails, no sale is attempted; the call count shows how far set-up got before
        // the refusal.
        QVERIFY(!ProcessCard::ProcessCardPayment());
        QCOMPARE(gateway->calls.size(), calls);
        QCOMPARE(prompt->errors, QStringList{"NETePay error:\n" + text});
        QVERIFY(!ProcessCard::NETePayClient());
        // Equal counts show that the control made for the failed client was released.
        QCOMPARE(gateway->controlsFreed, gateway->controlsMade);

        gateway->replies = {Success(), Success(), kSaleReply};
        QVERIFY(ProcessCard::ProcessCardPayment());
        // The failed attempt's calls stay recorded, so index calls is the first call of the retry.
        // For example, after a refused server list that is index 1, and it is a fresh
        // ServerConfig.
        QCOMPARE(gateway->calls[calls].kind, Call::ServerConfig);
        QCOMPARE(gateway->controlsMade, 2);
    }

    // Approved only for "Approved" or "Success"; anything else is an error box with TextResponse.
    void checkResponse_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("approved");
        QTest::newRow("Approved") << Approved() << true;
        QTest::newRow("Success") << Success() << true;
        QTest::newRow("Declined") << FakeCardGateway::Reply("Declined", "DECLINED") << false;
        // The status is matched with exact letter case, so "approved" counts as a failure.
        QTest::newRow("other letter case") << FakeCardGateway::Reply("approved", "x") << false;
        QTest::newRow("no status") << QString("<RStream><TextResponse>?</TextResponse></RStream>") << false;
        QTest::newRow("empty reply") << QString() << false;
    }
    void checkResponse() {
        QFETCH(QString, reply);
        QFETCH(bool, approved);
        // The client is built on its own, without any gateway; SetResponse stores the reply text
        // that CheckResponse then judges.
        TNETePay client;
        client.SetResponse(reply);
        QCOMPARE(client.CheckResponse(), approved);
        // Every rejected reply, including an empty one, shows exactly one error box.
        QCOMPARE(prompt->errors.size(), approved ? 0 : 1);
    }

    // Reply values are XML text: escaped characters reach the card data and the error box decoded.
    void escapedReplyValuesDecoded() {
        gateway->replies = {
            Success(), Success(),
            FakeCardGateway::Reply("Approved", "AP*",
                                   "<TranResponse><AcctNo>XXXX&amp;4242</AcctNo><RefNo>&lt;42&gt;</RefNo>"
                                   "</TranResponse>"),
            FakeCardGateway::Reply("Declined", "Call &quot;Smith &amp; Sons&quot;")};
        pay(5, 1);
        QVERIFY(ProcessCard::ProcessCardPayment());
        QCOMPARE(CardTransData().AccountNumber, "XXXX&4242");
        QCOMPARE(CardTransData().TransId, "<42>");
        // The second payment goes through the kept client and gets the declined reply, whose
        // escaped text must appear decoded in the box.
        pay(5, 2);
        QVERIFY(!ProcessCard::ProcessCardPayment());
        QCOMPARE(prompt->errors, QStringList{"NETePay error:\nCall \"Smith & Sons\""});
    }

    // A declined sale keeps the client (its sequence counted on) and brings no card data.
    void declinedSale() {
        // The declined reply carries an AcctNo of its own, which must not be copied into the card
        // data.
        gateway->replies = {Success(), Success(), FakeCardGateway::Reply("Declined", "DECLINED", "<AcctNo>X</AcctNo>")};
        pay(5, 1);
        QVERIFY(!ProcessCard::ProcessCardPayment());
        QCOMPARE(prompt->errors, QStringList{"NETePay error:\nDECLINED"});
        QVERIFY(CardTransData().AccountNumber.isEmpty());
        QVERIFY(ProcessCard::NETePayClient());
        // SequenceNo is 2, so the declined sale still counted as a sent transaction.
        QCOMPARE(ProcessCard::NETePayClient()->SequenceNo, 2);
    }

    // Linux has no control: the payment fails with the control's own message and no client is kept.
    void unavailableOnThisSystem() {
        // A null factory leaves no control to create; only the prefix and part of the message are
        // checked because the rest of the text comes from the control.
        SetCardGatewayFactory(nullptr);
        pay(5, 1);
        QVERIFY(!ProcessCard::ProcessCardPayment());
        QCOMPARE(prompt->errors.size(), 1);
        QVERIFY2(prompt->errors[0].startsWith("NETePay error:\n"), qPrintable(prompt->errors[0]));
        QVERIFY2(prompt->errors[0].contains("not available on this system"), qPrintable(prompt->errors[0]));
        QVERIFY(!ProcessCard::NETePayClient());
    }

    // An amount that is no number is never sent.
    void amountThatIsNoNumber() {
        gateway->replies = {Success(), Success(), kSaleReply};
        pay(std::numeric_limits<double>::quiet_NaN(), 1);
        QVERIFY(!ProcessCard::ProcessCardPayment());
        // Two calls means set-up finished and the sale was never sent; the single error comes from
        // the amount being refused.
        QCOMPARE(gateway->calls.size(), 2);
        QCOMPARE(prompt->errors.size(), 1);
    }
};

// Runs the test object without a GUI application; the .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestNETePay)
#include "tst_netepay.moc"
