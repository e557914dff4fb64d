// The e-invoice signing driver: the request it builds (byte for byte), the answer it reads, its settings
// check, the post to a loopback stand-in of the signing service that wants a client certificate (all
// certificates made by openssl for the test), and the invoice copy filled from the answer.

#include "GifPicture.h"
#include "core/config/ConfigFile.h"
#include "core/devices/BillPrinterSetup.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/money/MoneySettings.h"
#include "core/services/Devices.h"
#include "core/util/NetUtils.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/fiscal/PrinterFijiSDC.h"
#include "devices/printer/POSPrinter.h"
#include "devices/printer/QrSymbol.h"
#include "platform/companion/FakeCompanion.h"
#include "support/HttpsPeer.h"
#include "support/RecordingPrompt.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

// Registers FiscalInvoiceData as a Qt metatype so that request_data can add it as a column and
// request can take it back with QFETCH; without it the data-driven table has no way to carry the
// invoice settings per row.
Q_DECLARE_METATYPE(Services::FiscalInvoiceData)

namespace {

// Turns a UTF-8 literal into a QString; the non-ASCII texts in this file, such as the accented
// item name and the invoice counter in the success answer, depend on this decoding rather than on
// Latin-1.
QString S(const char* t) { return QString::fromUtf8(t); }

// Gives an empty array when the file cannot be opened, so a comparison against a file the driver
// never wrote fails as a mismatch instead of stopping the test.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened for writing and every byte went out; a short write counts as a
// failure, which the QVERIFY around each call turns into a failed test.
bool WriteAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// The driver puts this text before every settings-check message; settingsCheck and caFileSetting
// compare whole prompts as this prefix followed by the specific message.
const QString kSettingsPrefix = S("Error in settings:\n");
// Prefix of every error from the signing post; the service's own Message, or kNoMessage when it
// gives none, follows it.
const QString kSendPrefix = S("Error during sending sign invoice request to TaxCore:\n");
// The fixed text for an answer with no message. An empty answer gives exactly this after
// kSendPrefix; a time-out gives it plus a newline and the transport's own text. It must match the
// driver's text character for character.
const QString kNoMessage =
    S("No error message was provided from TaxCore.\nVerify your certificate password or certificate itselt.");

// The base64 GIF of a QR symbol holding text.
QString QrGif(const QString& text) {
    // Scaling by four before the GIF encoding only makes a bigger picture; what the tests need is
    // a valid base64 GIF, which post decodes back with QImage::fromData.
    const QImage symbol = QrSymbol::Encode(text);
    return QString::fromLatin1(FiscalTest::GifOf(symbol.scaled(symbol.size() * 4)).toBase64());
}

// A whole signed answer, with %1 taking the QR base64. The escaped quotes, the "&" and "<Main>"
// test the HTML escaping of the copy; the escaped line breaks in Journal become CR LF; the two
// TaxItems feed the tax rows, where Amount 1.2345 is shown as "$ 1.23" and 0.5 as "$ 0.50".
QByteArray SuccessAnswer(const QString& qr) {
    return S("{\"RequestedBy\":\"PAC123\",\"SignedBy\":\"SDC1\",\"DT\":\"2026-03-04T10:20:31.4412345+12:00\","
             "\"IN\":\"RX4F-7A2B-114\",\"IC\":\"114/120ПП\",\"IIC\":\"ABC\",\"TIN\":\"50-12345-0-1\","
             "\"BusinessName\":\"Velmor \\\"Test\\\" Shop & Co\",\"LocationName\":\"Suva <Main>\","
             "\"Address\":\"1 Victoria Parade\",\"District\":\"Central\","
             "\"TaxItems\":[{\"Label\":\"A\",\"CategoryName\":\"VAT\",\"Rate\":15,\"Amount\":1.2345},"
             "{\"Label\":\"E\",\"CategoryName\":\"Levy\",\"Rate\":12.5,\"Amount\":0.5}],"
             "\"VerificationUrl\":\"https://verify.example/v\",\"VerificationQRCode\":\"%1\","
             "\"Journal\":\"=== FISCAL INVOICE ===\\r\\nTIN: 50-12345-0-1\\r\\nTotal: 7.00\\r\\n"
             "END OF FISCAL INVOICE\\r\\n\",\"Messages\":\"Success\",\"TotalCounter\":114}")
        .arg(qr)
        .toUtf8();
}

// A driver whose settings pass the check, with a fixed clock.
struct Driver {
    // One temporary folder serves as the data folder, where cert.pem is looked up, and through
    // "/appdata" as the app-data folder, where the copy's QR picture is written; it is removed
    // with the fixture.
    QTemporaryDir data;
    // Gives the fixture a configuration of its own for its lifetime; settingsCheck writes
    // SDCProductionURL into POSUtils::ConfigIni() while it lives.
    ScopedConfigIni config;
    // Starts online and keeps the connectivity that was installed before; the destructor puts it
    // back, which also undoes the offline connectivity that settingsCheck installs later.
    std::shared_ptr<Connectivity> previousNet = NetUtils::SetConnectivity(std::make_shared<FakeConnectivity>(true));
    // Declared after data, so the folder exists before the constructor body points the driver's
    // folders into it, and the driver is destroyed before the folder goes.
    TPrinterFijiSDC d;
    Driver() {
        d.DataFolder = data.path();
        d.AppDataFolder = data.path() + S("/appdata");
        // Access code, password, server and the certificate file below are exactly what the
        // settings check needs to pass; settingsCheck overwrites each of them per row.
        d.AccessCode = S("PAC123");
        d.CertificatePassword = S("secret");
        d.ServerURL = S("https://sdc.example");
        // A fixed clock with 45 milliseconds, so DateAndTimeOfIssue ends in ".045Z" in every
        // expected request and the requests can be compared byte for byte.
        d.Now = [] { return QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30, 45)); };
        // Placeholder content is enough where the poster is faked and the file is only checked to
        // exist; post and caFileSetting overwrite it with a real client certificate and its key.
        WriteAll(data.filePath(S("cert.pem")), "certificate");
    }
    // Restores the connectivity installed before this fixture, so no later test sees the fake.
    ~Driver() { NetUtils::SetConnectivity(previousNet); }
};

// The default locale for a scope.
struct ScopedLocale {
    // Default construction takes the current default locale, and members are built before the
    // constructor body, so this holds the old locale before the new one is set.
    QLocale previous;
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(previous); }
};

// Builds an item with exactly the listed tax flags set, numbered 1 to 6, and the GTIN in CField1;
// Taxes({1, 3}, "0012345") sets ApplyTax1 and ApplyTax3 and goes out as labels "A","E" with that
// GTIN.
TItemRec Taxes(std::initializer_list<int> taxes, const char* gtin = "") {
    TItemRec rec;
    // All six flags are cleared first, so only the listed numbers stay set whatever TItemRec
    // starts with.
    rec.ApplyTax1 = rec.ApplyTax2 = rec.ApplyTax3 = rec.ApplyTax4 = rec.ApplyTax5 = rec.ApplyTax6 = false;
    for (int t : taxes) {
        // The table maps tax number t to its flag through t - 1; each number must lie between 1
        // and 6.
        bool* flags[6] = {&rec.ApplyTax1, &rec.ApplyTax2, &rec.ApplyTax3,
                          &rec.ApplyTax4, &rec.ApplyTax5, &rec.ApplyTax6};
        *flags[t - 1] = true;
    }
    // An empty gtin leaves CField1 empty, and such an item goes out without a GTIN member, as the
    // "Water" line of request_data shows.
    rec.CField1 = S(gtin);
    return rec;
}

} // namespace

// Tests of the e-invoice driver in five groups: building the request, reading the answer, the
// settings check, the post over HTTPS, and filling the invoice copy from the answer.
class TestPrinterFijiSDC : public QObject {
    Q_OBJECT
private slots:
    // English (US) is the default for the whole run; ScopedLocale changes it for one test and puts
    // it back, and copy's expected date and time format depends on it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // ---- The request

    // Whole requests byte for byte, in a "," locale: the optional members, the labels, the blank after
    // the colon of "Labels" only, CR LF after every line, the payment type of the last payment.
    void request_data() {
        QTest::addColumn<Services::FiscalInvoiceData>("data");
        QTest::addColumn<int>("mediaType");
        // The exact UTF-8 body expected in the post, CR LF line ends included.
        QTest::addColumn<QByteArray>("expected");
        // A plain sale: ReferentNo is set but does not go out, since neither Refund nor a copy is
        // asked for; the Cashier does go out.
        Services::FiscalInvoiceData sale;
        sale.OrderNo = S("A-1001");
        sale.Cashier = S("Smith");
        sale.ReferentNo = S("not sent");
        // Media type 0 of the last payment gives "Card". Tax numbers 1 to 6 map to labels A, P, E,
        // F, D, G in that order; the non-taxable Water gives "B"; the refunded Water goes out with
        // positive quantity and total; 1234.5 x 0.98 gives 1209.81.
        QTest::newRow("normal sale, two payments")
            << sale << 0
            << QByteArray("{\"DateAndTimeOfIssue\":\"2026-03-04T10:20:30.045Z\",\"IT\":\"Normal\",\"TT\":\"Sale\","
                          "\"PAC\":\"PAC123\",\"Cashier\":\"Smith\",\"InvoiceNumber\":\"A-1001\",\r\n"
                          "\"PaymentType\":\"Card\",\r\n"
                          "\"Items\": [{\"GTIN\":\"0012345\",\"Name\":\"Tea\",\"Quantity\":2.000,\"UnitPrice\":3.50,"
                          "\"Labels\": [\"A\",\"E\"],\"TotalAmount\":7.00},"
                          "{\"Name\":\"Water\",\"Quantity\":0.125,\"UnitPrice\":10.00,\"Labels\": [\"B\"],"
                          "\"TotalAmount\":1.25},"
                          "{\"Name\":\"   Lemon\",\"Quantity\":1234.500,\"UnitPrice\":0.98,"
                          "\"Labels\": [\"A\",\"P\",\"E\",\"F\",\"D\",\"G\"],\"TotalAmount\":1209.81}]}\r\n");
        // Refund gives TT "Refund" and sends ReferentDocumentNumber; TaxFree replaces every line's
        // labels with "N-TAX"; BuyerVatId goes out as BD; with no Cashier that member is left out;
        // media type 1 gives "Cash".
        Services::FiscalInvoiceData refund;
        refund.Refund = true;
        refund.TaxFree = true;
        refund.ReferentNo = S("RX4F-7A2B-100");
        refund.BuyerVatId = S("50-999");
        refund.OrderNo = S("1002");
        QTest::newRow("tax-free refund with a buyer")
            << refund << 1
            << QByteArray("{\"DateAndTimeOfIssue\":\"2026-03-04T10:20:30.045Z\",\"IT\":\"Normal\","
                          "\"ReferentDocumentNumber\":\"RX4F-7A2B-100\",\"TT\":\"Refund\",\"PAC\":\"PAC123\","
                          "\"BD\":\"50-999\",\"InvoiceNumber\":\"1002\",\r\n"
                          "\"PaymentType\":\"Cash\",\r\n"
                          "\"Items\": [{\"GTIN\":\"0012345\",\"Name\":\"Tea\",\"Quantity\":2.000,\"UnitPrice\":3.50,"
                          "\"Labels\": [\"N-TAX\"],\"TotalAmount\":7.00},"
                          "{\"Name\":\"Water\",\"Quantity\":0.125,\"UnitPrice\":10.00,\"Labels\": [\"N-TAX\"],"
                          "\"TotalAmount\":1.25},"
                          "{\"Name\":\"   Lemon\",\"Quantity\":1234.500,\"UnitPrice\":0.98,"
                          "\"Labels\": [\"N-TAX\"],\"TotalAmount\":1209.81}]}\r\n");
        // Normal false gives IT "Copy" and sends the referent number even for a sale; media type 4
        // gives "Other".
        Services::FiscalInvoiceData copy;
        copy.Normal = false;
        copy.ReferentNo = S("RX4F-7A2B-114");
        copy.OrderNo = S("1003");
        QTest::newRow("copy, other payment")
            << copy << 4
            << QByteArray("{\"DateAndTimeOfIssue\":\"2026-03-04T10:20:30.045Z\",\"IT\":\"Copy\","
                          "\"ReferentDocumentNumber\":\"RX4F-7A2B-114\",\"TT\":\"Sale\",\"PAC\":\"PAC123\","
                          "\"InvoiceNumber\":\"1003\",\r\n"
                          "\"PaymentType\":\"Other\",\r\n"
                          "\"Items\": [{\"GTIN\":\"0012345\",\"Name\":\"Tea\",\"Quantity\":2.000,\"UnitPrice\":3.50,"
                          "\"Labels\": [\"A\",\"E\"],\"TotalAmount\":7.00},"
                          "{\"Name\":\"Water\",\"Quantity\":0.125,\"UnitPrice\":10.00,\"Labels\": [\"B\"],"
                          "\"TotalAmount\":1.25},"
                          "{\"Name\":\"   Lemon\",\"Quantity\":1234.500,\"UnitPrice\":0.98,"
                          "\"Labels\": [\"A\",\"P\",\"E\",\"F\",\"D\",\"G\"],\"TotalAmount\":1209.81}]}\r\n");
    }
    void request() {
        QFETCH(Services::FiscalInvoiceData, data);
        QFETCH(int, mediaType);
        QFETCH(QByteArray, expected);
        TestSupport::RecordingPrompt prompt;
        // The German locale writes decimals with a comma, yet the expected numbers use a dot: the
        // request's numbers must not follow the locale.
        const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        Driver r;
        Companion::FakeLibrary fake;
        // The fake poster answers success without a network and records each call's arguments: the
        // address, the certificate path, the password and the body, in that order.
        fake.setResult({true, QString::fromUtf8(SuccessAnswer(QrGif(S("x")))), QString()});
        r.d.Poster = &fake;
        r.d.SetInvoiceData(data);
        r.d.BeginReceipt();
        r.d.SellItem(S("Tea"), Taxes({1, 3}, "0012345"), 2, 3.5);
        // After one line, Labels holds that line's labels only, which is what the order screen
        // reads.
        QCOMPARE(r.d.Labels, data.TaxFree ? S("\"N-TAX\"") : S("\"A\",\"E\""));
        TItemRec water = Taxes({1});
        water.NonTaxable = true;
        r.d.RefundItem(S("Water"), water, 0.125, 10);
        r.d.SellItem(S("   Lemon"), Taxes({1, 2, 3, 4, 5, 6}), 1234.5, 0.98);
        r.d.Subtotal();
        // Two payments of different types: only the media type set before the last payment decides
        // PaymentType, so the first, "Check", never shows.
        r.d.SetPaymentMediaType(2);
        r.d.Payment(S("Check"), 1);
        r.d.SetPaymentMediaType(mediaType);
        r.d.Payment(S("Last"), 1);
        r.d.EndReceipt();
        QCOMPARE(prompt.errors, QStringList());
        // Exactly one post per receipt, made at EndReceipt.
        QCOMPARE(fake.calls().size(), 1);
        const QStringList args = fake.calls().at(0).args;
        QCOMPARE(args.at(0), S("https://sdc.example/api/Sign/SignInvoice"));
        QCOMPARE(args.at(1), r.data.filePath(S("cert.pem")));
        QCOMPARE(args.at(2), S("secret"));
        // Prints the whole body on a mismatch, so the differing spot can be read in the log.
        if (args.at(3).toUtf8() != expected)
            qWarning().noquote() << args.at(3);
        QCOMPARE(args.at(3).toUtf8(), expected);
        // The driver keeps the body it posted in Request, and it matches the post byte for byte.
        QCOMPARE(r.d.Request.toUtf8(), expected);
        // The labels of the last line, as the order screen reads them.
        QCOMPARE(r.d.Labels, data.TaxFree ? S("\"N-TAX\"") : S("\"A\",\"P\",\"E\",\"F\",\"D\",\"G\""));
        // Checks that the expected text itself is valid JSON, so the table cannot drift into a
        // body the service could not parse.
        QVERIFY(QJsonDocument::fromJson(expected).isObject());
    }

    // Texts of the order and the settings are JSON strings: a quote, a backslash or a control
    // character in them gives a valid request that carries them unchanged.
    void textsAreJsonStrings() {
        TestSupport::RecordingPrompt prompt;
        Driver r;
        Companion::FakeLibrary fake;
        fake.setResult({true, S("{\"Journal\":\"ok\"}"), QString()});
        r.d.Poster = &fake;
        // A quote and a tab in a setting must come out as \" and \t inside the string.
        r.d.AccessCode = S("PA\"C\t1");
        Services::FiscalInvoiceData data;
        data.Refund = true;
        data.ReferentNo = S("R\\1");
        data.Cashier = S("O\"Brien");
        data.BuyerVatId = S("50\\999\n");
        data.OrderNo = S("10\"01");
        r.d.SetInvoiceData(data);
        r.d.BeginReceipt();
        r.d.SellItem(S("12\" pizza \\ half\x01"), Taxes({1}, "GT\"IN"), 1, 9);
        // Non-ASCII letters are not escaped; they go out as UTF-8 and read back unchanged.
        r.d.SellItem(S("Crème brûlée"), Taxes({1}), 1, 4);
        r.d.EndReceipt();
        QCOMPARE(prompt.errors, QStringList());
        const QByteArray sent = fake.calls().at(0).args.at(3).toUtf8();
        QVERIFY2(sent.contains("\"Name\":\"12\\\" pizza \\\\ half\\u0001\""), sent.constData());
        QVERIFY(sent.contains("\"Cashier\":\"O\\\"Brien\""));
        QVERIFY(sent.contains("\"PAC\":\"PA\\\"C\\t1\""));
        QVERIFY(sent.contains("\"BD\":\"50\\\\999\\n\""));
        QJsonParseError error;
        // Parsing the body back proves that each escaped text comes out of the JSON exactly as it
        // went in.
        const QJsonObject o = QJsonDocument::fromJson(sent, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(o.value(S("PAC")).toString(), S("PA\"C\t1"));
        QCOMPARE(o.value(S("ReferentDocumentNumber")).toString(), S("R\\1"));
        QCOMPARE(o.value(S("Cashier")).toString(), S("O\"Brien"));
        QCOMPARE(o.value(S("BD")).toString(), S("50\\999\n"));
        QCOMPARE(o.value(S("InvoiceNumber")).toString(), S("10\"01"));
        const QJsonArray items = o.value(S("Items")).toArray();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).toObject().value(S("Name")).toString(), S("12\" pizza \\ half\x01"));
        QCOMPARE(items.at(0).toObject().value(S("GTIN")).toString(), S("GT\"IN"));
        QCOMPARE(items.at(1).toObject().value(S("Name")).toString(), S("Crème brûlée"));
    }

    // The local time as it stands with a "Z" after it (the service's peers expect it so), not UTC.
    void issueTimeIsLocalWithZ() {
        // A time zone far from UTC: the expected text keeps the wall-clock time 23:59:58.007
        // unchanged and only appends "Z", with no conversion to UTC.
        const QDateTime fiji(QDate(2026, 7, 1), QTime(23, 59, 58, 7), QTimeZone(QByteArrayLiteral("Pacific/Fiji")));
        QCOMPARE(TPrinterFijiSDC::IssueTime(fiji), S("2026-07-01T23:59:58.007Z"));
    }

    // A new receipt starts empty: items, labels, journal, QR and the payment type of the last bill.
    void beginReceiptStartsAfresh() {
        TestSupport::RecordingPrompt prompt;
        Driver r;
        Companion::FakeLibrary fake;
        // VerificationQRCode needs only to be non-empty here; the test checks that the next
        // receipt clears it.
        fake.setResult({true, S("{\"Journal\":\"signed\",\"VerificationQRCode\":\"R0lG\"}"), QString()});
        r.d.Poster = &fake;
        r.d.BeginReceipt();
        r.d.SellItem(S("Tea"), Taxes({1}), 1, 1);
        // Media type 0 is set for the first bill only; the second bill sets none and its request
        // says "Other", so BeginReceipt clears the payment type of the last bill.
        r.d.SetPaymentMediaType(0);
        r.d.EndReceipt();
        QCOMPARE(r.d.Journal(), S("signed"));
        r.d.BeginReceipt();
        QVERIFY(r.d.Items.isEmpty());
        QVERIFY(r.d.Labels.isEmpty());
        QVERIFY(r.d.Journal().isEmpty());
        QVERIFY(r.d.VerificationQRCode().isEmpty());
        // Right after BeginReceipt the request holds one line, ended by a single CR LF, and
        // nothing more.
        QCOMPARE(r.d.Request.count(S("\r\n")), 1);
        r.d.EndReceipt();
        // A receipt without items still posts, with an empty Items array and the reset payment
        // type.
        QVERIFY(fake.calls().at(1).args.at(3).contains(S("\"PaymentType\":\"Other\",\r\n\"Items\": []}\r\n")));
    }

    // ---- The answer

    void answerMembers_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // One JSON object covering a string, escapes, an integer, a decimal, a nested object and
        // an empty string; numbers are read back as their text.
        const QString json = S("{\"IN\":\"A-1\",\"Message\":\"Quote \\\" and \\\\ and \\u00e9\",\"TotalCounter\":114,"
                               "\"Rate\":12.5,\"Nested\":{\"IN\":\"inner\"},\"Empty\":\"\"}");
        QTest::newRow("json string") << json << S("IN") << S("A-1");
        QTest::newRow("json escapes read") << json << S("Message") << S("Quote \" and \\ and é");
        QTest::newRow("json number") << json << S("TotalCounter") << S("114");
        QTest::newRow("json decimal") << json << S("Rate") << S("12.5");
        QTest::newRow("json absent") << json << S("Journal") << QString();
        // A member whose value is an object gives an empty result, not the inner "IN".
        QTest::newRow("json object") << json << S("Nested") << QString();
        // Not JSON (cut short): the plain text search.
        const QString cut = S("{\"IN\":\"A-2\",\"Journal\":\"a\\r\\nb\",\"TotalCounter\":115,\"Message\":\"x");
        QTest::newRow("text string") << cut << S("IN") << S("A-2");
        QTest::newRow("text journal") << cut << S("Journal") << S("a\\r\\nb");
        QTest::newRow("text number") << cut << S("TotalCounter") << S("115");
        QTest::newRow("text cut string") << cut << S("Message") << S("x");
        QTest::newRow("text absent") << cut << S("VerificationQRCode") << QString();
        // Text with no quoted member gives an empty result rather than a part of the text.
        QTest::newRow("plain text") << S("Service unavailable") << S("Message") << QString();
        QTest::newRow("empty") << QString() << S("Journal") << QString();
    }
    void answerMembers() {
        QFETCH(QString, answer);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QCOMPARE(TPrinterFijiSDC::AnswerMember(answer, name), value);
    }

    // "\r\n" written out in the journal becomes CR LF, whichever way the answer was read.
    void journalLineBreaks() {
        // JournalText turns a written-out backslash-r backslash-n into a real CR LF.
        QCOMPARE(TPrinterFijiSDC::JournalText(S("a\\r\\nb\\r\\n")), S("a\r\nb\r\n"));
        // Doubled backslashes in JSON parse to a written-out "\r\n", which JournalText then turns
        // into CR LF, so both forms give the same journal.
        const QString json = S("{\"Journal\":\"a\\r\\nb\\\\r\\\\nc\"}");
        QCOMPARE(TPrinterFijiSDC::JournalText(TPrinterFijiSDC::AnswerMember(json, S("Journal"))), S("a\r\nb\r\nc"));
        const QString text = S("{\"Journal\":\"a\\r\\nb\\r\\nc\"");
        QCOMPARE(TPrinterFijiSDC::JournalText(TPrinterFijiSDC::AnswerMember(text, S("Journal"))), S("a\r\nb\r\nc"));
    }

    // ---- The settings check: in the order of the checks, a later failure replacing an earlier one;
    // with a message nothing is posted, the journal stays empty and the receipt is not good.
    void settingsCheck_data() {
        QTest::addColumn<QString>("pac");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("cert");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("builtIn");
        QTest::addColumn<QString>("message");
        // The message when neither a server nor the built-in address of the mode is set and the
        // computer is online.
        const QString noAddress = S("No address of the signing service is set: enter it as Server, or as SDCTestURL "
                                    "(training mode) or SDCProductionURL in section [frmBillConfig] of the "
                                    "configuration file.");
        const QString url = S("https://sdc.example");
        QTest::newRow("no PAC") << S("") << S("pw") << true << url << true << S("") << S("Access Code (PAC) is empty");
        // The checks run in order and a later failure replaces an earlier one: an empty PAC and an
        // empty password show only the password message.
        QTest::newRow("no password replaces no PAC")
            << S("") << S("") << true << url << true << S("")
            << S("Password for certificate is empty (See Admin Password field).");
        // A missing certificate replaces both earlier messages; "<data>" stands for the data
        // folder and is filled in before the comparison.
        QTest::newRow("no certificate") << S("") << S("") << false << url << true << S("")
                                        << S("Certificate file not found in\n<data>/");
        // Offline with no server gives the internet message, while offline with a server passes,
        // so connectivity matters only when the built-in address is used.
        QTest::newRow("offline without server")
            << S("p") << S("pw") << true << S("") << false << url
            << S("Computer is not connected to internet\nCannot communicate with V-SDC.");
        QTest::newRow("no address at all") << S("p") << S("pw") << true << S("") << true << S("") << noAddress;
        QTest::newRow("offline with a server") << S("p") << S("pw") << true << url << false << S("") << QString();
        // A built-in production address from the configuration is enough when Server is empty.
        QTest::newRow("built-in address") << S("p") << S("pw") << true << S("") << true << url << QString();
    }
    void settingsCheck() {
        QFETCH(QString, pac);
        QFETCH(QString, password);
        QFETCH(bool, cert);
        QFETCH(QString, server);
        QFETCH(bool, online);
        QFETCH(QString, builtIn);
        QFETCH(QString, message);
        TestSupport::RecordingPrompt prompt;
        Driver r;
        // This replaces the fixture's online connectivity; the fixture's destructor restores the
        // one from before the test.
        NetUtils::SetConnectivity(std::make_shared<FakeConnectivity>(online));
        if (!cert)
            QFile::remove(r.data.filePath(S("cert.pem")));
        r.d.AccessCode = pac;
        r.d.CertificatePassword = password;
        r.d.ServerURL = server;
        // Outside training mode SDCProductionURL is the built-in address, which the rows write
        // below.
        r.d.TrainingMode = false;
        POSUtils::ConfigIni()->WriteString(S("frmBillConfig"), S("SDCProductionURL"), builtIn);
        Companion::FakeLibrary fake;
        fake.setResult({true, S("{\"Journal\":\"signed\"}"), QString()});
        r.d.Poster = &fake;
        message.replace(S("<data>"), r.data.path());
        // SettingsError returns the bare message; the prompt gets it after kSettingsPrefix.
        QCOMPARE(r.d.SettingsError(), message);
        r.d.BeginReceipt();
        r.d.SellItem(S("Tea"), Taxes({1}), 1, 1);
        r.d.EndReceipt();
        if (message.isEmpty()) {
            QCOMPARE(prompt.errors, QStringList());
            QCOMPARE(fake.calls().size(), 1);
            QVERIFY(r.d.ReceiptOk());
            QCOMPARE(r.d.Journal(), S("signed"));
        } else {
            QCOMPARE(prompt.errors, QStringList{kSettingsPrefix + message});
            QVERIFY(fake.calls().isEmpty());
            QVERIFY(!r.d.ReceiptOk());
            QVERIFY(r.d.Journal().isEmpty());
        }
    }

    // The address: the server when set (one closing "/" or none), else the built-in address of the
    // mode; in training mode with no server, the test service.
    void address() {
        ScopedConfigIni config;
        // The trailing blank of the test address is dropped and "/api/Sign/SignInvoice" appended.
        POSUtils::ConfigIni()->WriteString(S("frmBillConfig"), S("SDCTestURL"), S("https://test.example "));
        // One closing "/" is not doubled when the path is appended.
        POSUtils::ConfigIni()->WriteString(S("frmBillConfig"), S("SDCProductionURL"), S("https://prod.example/"));
        TPrinterFijiSDC d;
        d.TrainingMode = true;
        QCOMPARE(d.SignAddress(), S("https://test.example/api/Sign/SignInvoice"));
        d.TrainingMode = false;
        QCOMPARE(d.SignAddress(), S("https://prod.example/api/Sign/SignInvoice"));
        // A set Server wins over both built-in addresses, port included.
        d.ServerURL = S("https://own.example:8443/");
        QCOMPARE(d.SignAddress(), S("https://own.example:8443/api/Sign/SignInvoice"));
        d.ServerURL = S("https://own.example:8443");
        QCOMPARE(d.SignAddress(), S("https://own.example:8443/api/Sign/SignInvoice"));
    }

    // The set-up and the invoice data reach the driver's fields.
    void setupAndInvoiceData() {
        // Declared outside the block, so the driver made by the scoped factory outlives the
        // registration and stays usable.
        std::unique_ptr<TPOSFiscPrinter> made;
        {
            FiscalDrivers::ScopedDriver scoped(S("FijiSDC"),
                                               [] { return std::unique_ptr<TPOSFiscPrinter>(new TPrinterFijiSDC()); });
            made = FiscalDrivers::CreateFiscalDriver(S("FijiSDC"));
        }
        auto* d = dynamic_cast<TPrinterFijiSDC*>(made.get());
        QVERIFY(d);
        // A new driver starts as a normal invoice until SetInvoiceData says otherwise.
        QVERIFY(d->IsNormal);
        Services::FiscalSetup setup;
        setup.AdminPassword = S("pw");
        setup.ServerURL = S("https://sdc.example");
        setup.AccessCode = S("PAC");
        d->ApplySetup(setup);
        QCOMPARE(d->CertificatePassword, S("pw"));
        QCOMPARE(d->ServerURL, S("https://sdc.example"));
        QCOMPARE(d->AccessCode, S("PAC"));
        // Aggregate order as the checks below show it: Normal, Refund, TaxFree, ReferentNo, order
        // id, BuyerVatId, Cashier, OrderNo.
        Services::FiscalInvoiceData data{false, true, true, S("R1"), 42, S("VAT9"), S("Smith"), S("A-7")};
        d->SetInvoiceData(data);
        QVERIFY(!d->IsNormal);
        QVERIFY(d->IsRefund);
        QVERIFY(d->IsTaxFree);
        QCOMPARE(d->ReferentNumber, S("R1"));
        QCOMPARE(d->OrderId, 42);
        QCOMPARE(d->BuyerId, S("VAT9"));
        QCOMPARE(d->Cashier, S("Smith"));
        QCOMPARE(d->InvoiceNumber, S("A-7"));
    }

    // ---- The post, to the loopback service stand-in that wants a client certificate signed by the
    // test CA; "cert.pem" holds the client certificate and its enciphered key.
    void post() {
        TestSupport::TestCertificates certs;
        // Certificates come from the openssl tool; when they cannot be made the test fails with
        // its message.
        QVERIFY2(certs.ok(), qPrintable(certs.error()));
        QTemporaryDir answers;
        const QString qr = QrGif(S("https://verify.example/v?vl=114"));
        QVERIFY(WriteAll(answers.filePath(S("ok")), SuccessAnswer(qr)));
        QVERIFY(WriteAll(answers.filePath(S("refused")),
                         "{\"Message\":\"Invalid PAC \\\"PAC123\\\"\",\"ModelState\":{\"PAC\":[\"2310\"]}}"));
        QVERIFY(WriteAll(answers.filePath(S("empty")), ""));
        TestSupport::HttpsPeer peer;
        // The peer asks for a client certificate signed by the test CA; 5 is the delay in seconds
        // of the slow answer, and the answers folder holds the bodies that a path such as
        // "/answer/200/ok" names together with its status.
        QVERIFY2(peer.start({certs.serverCert(), certs.serverKey(), certs.caFile(), 5, answers.path()}),
                 qPrintable(peer.error()));

        TestSupport::RecordingPrompt prompt;
        Driver r;
        // cert.pem holds the client certificate followed by its enciphered key, unlocked with the
        // certificate password.
        QVERIFY(WriteAll(r.data.filePath(S("cert.pem")),
                         ReadAll(certs.clientCert()) + ReadAll(certs.clientKeyEnciphered())));
        r.d.CertificatePassword = TestSupport::TestCertificates::clientKeyPassword();
        r.d.CaFile = certs.caFile();
        r.d.TimeoutMs = 1500; // the stand-in that does not answer waits 5 s
        // Each call signs one receipt of one item at the given peer path; the driver appends
        // "/api/Sign/SignInvoice" to it, as the request head shows.
        auto sign = [&](const QString& path) {
            r.d.ServerURL = peer.url(path);
            r.d.BeginReceipt();
            r.d.SellItem(S("12\" pizza"), Taxes({1}, "0012345"), 2, 3.5);
            r.d.SetPaymentMediaType(1);
            r.d.EndReceipt();
        };

        // Signed: journal with real line breaks, the QR picture, the request as posted.
        sign(S("/answer/200/ok"));
        QCOMPARE(prompt.errors, QStringList());
        QVERIFY(r.d.ReceiptOk());
        QCOMPARE(r.d.Journal(), S("=== FISCAL INVOICE ===\r\nTIN: 50-12345-0-1\r\nTotal: 7.00\r\n"
                                  "END OF FISCAL INVOICE\r\n"));
        QCOMPARE(r.d.VerificationQRCode(), qr);
        QVERIFY(!QImage::fromData(QByteArray::fromBase64(qr.toLatin1()), "GIF").isNull());
        QCOMPARE(peer.requestCount(), 1);
        // The request line carries the peer path followed by the sign path.
        QVERIFY(peer.head(1).startsWith("POST /answer/200/ok/api/Sign/SignInvoice HTTP/1.1\n"));
        QVERIFY(peer.head(1).contains("Content-Type: application/json"));
        QCOMPARE(peer.body(1), r.d.Request.toUtf8());
        QVERIFY(peer.body(1).contains("\"Name\":\"12\\\" pizza\""));

        // Refused with a status of its own: the service's message, nothing kept.
        sign(S("/answer/400/refused"));
        // A refusal shows the service's Message with its JSON escapes decoded, and keeps no
        // journal or QR.
        QCOMPARE(prompt.errors, QStringList{kSendPrefix + S("Invalid PAC \"PAC123\"")});
        QVERIFY(!r.d.ReceiptOk());
        QVERIFY(r.d.Journal().isEmpty());
        QVERIFY(r.d.VerificationQRCode().isEmpty());

        // An empty answer: the fixed text.
        sign(S("/answer/200/empty"));
        // An empty body with status 200 still fails the receipt and shows the fixed text.
        QCOMPARE(prompt.errors.size(), 2);
        QCOMPARE(prompt.errors.at(1), kSendPrefix + kNoMessage);
        QVERIFY(!r.d.ReceiptOk());

        // No answer within the time-out: the fixed text and what the transport said; never a success.
        sign(S("/answer-slow/200/ok"));
        QCOMPARE(prompt.errors.size(), 3);
        QVERIFY2(prompt.errors.at(2).startsWith(kSendPrefix + kNoMessage + S("\n")), qPrintable(prompt.errors.at(2)));
        QVERIFY(prompt.errors.at(2).size() > (kSendPrefix + kNoMessage).size() + 1);
        QVERIFY(!r.d.ReceiptOk());
        QVERIFY(r.d.Journal().isEmpty());

        // A wrong certificate password: the key cannot be unlocked, nothing signed.
        r.d.CertificatePassword = S("wrong");
        sign(S("/answer/200/ok"));
        QCOMPARE(prompt.errors.size(), 4);
        QVERIFY(!r.d.ReceiptOk());
        // The error text must not contain the wrong password.
        QVERIFY(!prompt.errors.at(3).contains(S("wrong")));

        // And the next bill with the right settings goes through again.
        r.d.CertificatePassword = TestSupport::TestCertificates::clientKeyPassword();
        // The failures leave no state behind: the same driver signs again with the right password.
        sign(S("/answer/200/ok"));
        QCOMPARE(prompt.errors.size(), 4);
        QVERIFY(r.d.ReceiptOk());
    }

    // ---- The CA file of the service as Bill Configuration sets it: a file that is missing or holds no
    // certificate is said before anything is posted; the test CA lets the post through where the
    // system's store refuses the stand-in's certificate.
    void caFileSetting() {
        TestSupport::TestCertificates certs;
        QVERIFY2(certs.ok(), qPrintable(certs.error()));
        QTemporaryDir answers;
        QVERIFY(WriteAll(answers.filePath(S("ok")), SuccessAnswer(QrGif(S("v")))));
        TestSupport::HttpsPeer peer;
        QVERIFY2(peer.start({certs.serverCert(), certs.serverKey(), certs.caFile(), 5, answers.path()}),
                 qPrintable(peer.error()));
        TestSupport::RecordingPrompt prompt;
        Driver r;
        QVERIFY(WriteAll(r.data.filePath(S("cert.pem")),
                         ReadAll(certs.clientCert()) + ReadAll(certs.clientKeyEnciphered())));
        const QString garbage = r.data.filePath(S("notes.pem"));
        QVERIFY(WriteAll(garbage, "not a certificate\n"));
        const QString missing = r.data.filePath(S("missing.pem"));
        // Writes a full fiscal setup into a fresh configuration for each call and applies it
        // through ReadFiscalSetup, so ServerCAFile reaches the driver the way the configuration
        // gives it.
        auto sign = [&](const QString& caFile) {
            ScopedConfigIni config;
            for (const auto& [key, value] : {std::pair{"IsFiscalPrinter", S("1")},
                                             {"FiscPrinterInterface", S("FijiSDC")},
                                             {"AdminPassword", TestSupport::TestCertificates::clientKeyPassword()},
                                             {"AccessCode", S("PAC123")},
                                             {"ServerURL", peer.url(S("/answer/200/ok"))},
                                             {"ServerCAFile", caFile}})
                POSUtils::ConfigIni()->WriteString(S("frmBillConfig"), S(key), value);
            r.d.ApplySetup(POSUtils::ReadFiscalSetup(*POSUtils::ConfigIni()));
            r.d.BeginReceipt();
            r.d.SellItem(S("Tea"), Taxes({1}), 1, 3.5);
            r.d.EndReceipt();
            return r.d.ReceiptOk();
        };

        // A missing CA file is reported with its path by the settings check, before any post.
        QVERIFY(!sign(missing));
        QCOMPARE(prompt.errors,
                 QStringList{kSettingsPrefix + S("The CA file of the signing service was not found:\n") + missing});
        // A file with no PEM certificate is reported the same way, and the peer still sees no
        // request.
        QVERIFY(!sign(garbage));
        QCOMPARE(prompt.errors.size(), 2);
        QCOMPARE(prompt.errors.at(1), kSettingsPrefix +
                                          S("The CA file of the signing service cannot be read or holds no PEM "
                                            "certificate:\n") +
                                          garbage);
        QCOMPARE(peer.requestCount(), 0);

        // The system's store does not know the test CA: the handshake fails, nothing is signed.
        QVERIFY(!sign(QString()));
        QCOMPARE(prompt.errors.size(), 3);
        QCOMPARE(peer.requestCount(), 0);

        // Blanks around the CA path are dropped; this post is the first the peer counts.
        QVERIFY(sign(S(" ") + certs.caFile() + S(" ")));
        QCOMPARE(prompt.errors.size(), 3);
        QCOMPARE(peer.requestCount(), 1);
        QCOMPARE(peer.body(1), r.d.Request.toUtf8());
    }

    // ---- The invoice copy: the QR picture written, every tag of the template filled (values escaped:
    // the template is HTML), the date in the short date and long time, the tax rows as money.
    void copy() {
        TestSupport::RecordingPrompt prompt;
        Driver r;
        POSUtils::MoneySettings money;
        // The currency sign shows before each tax amount of the copy.
        money.currencySign = S("$ ");
        POSUtils::ScopedMoneySettings moneyScope{money};
        Companion::FakeLibrary fake;
        const QString qr = QrGif(S("https://verify.example/v?vl=114"));
        fake.setResult({true, QString::fromUtf8(SuccessAnswer(qr)), QString()});
        r.d.Poster = &fake;
        r.d.TrainingMode = false;
        Services::FiscalInvoiceData data;
        data.Normal = false;
        data.Refund = true;
        data.ReferentNo = S("RX4F-7A2B-100");
        // The apostrophe and the angle brackets below must come out escaped, as &#39;, &lt; and
        // &gt;.
        data.Cashier = S("O'Brien");
        data.BuyerVatId = S("50<999>");
        r.d.SetInvoiceData(data);
        r.d.BeginReceipt();
        r.d.SellItem(S("Tea"), Taxes({1}), 2, 3.5);
        // Media type 2 gives "Check" as the copy's payment type.
        r.d.SetPaymentMediaType(2);
        // A template with every tag; "<in>" appears twice and both are filled from the answer's
        // IN, not from the referent number.
        r.d.ReceiptText = S("<h1><invtype></h1><tin>|<businessname>|<locationname>|<addr>|<district>|"
                            "<img src=\"<qrcode>\">|<in>|<ic>|<dt>|<paymenttype>|<refno>|<cashier>|<bd>|"
                            "<table><taxitems></table>|<in>");
        r.d.EndReceipt();
        QCOMPARE(prompt.errors, QStringList());
        QVERIFY(r.d.ReceiptOk());
        // The QR picture is written under the app-data folder as the raw GIF bytes, and the
        // template's "<qrcode>" becomes the relative name "qrcode.gif".
        QCOMPARE(ReadAll(r.data.path() + S("/appdata/Velmor Counterline 14/qrcode.gif")),
                 QByteArray::fromBase64(qr.toLatin1()));
        // Not normal and a refund gives "COPY REFUND"; the date comes from the answer's DT in the
        // short date and long time format; the rates come out as "15%" and "12.5%".
        QCOMPARE(r.d.ReceiptText,
                 S("<h1>COPY REFUND</h1>50-12345-0-1|Velmor &quot;Test&quot; Shop &amp; Co|Suva &lt;Main&gt;|"
                   "1 Victoria Parade|Central|<img src=\"qrcode.gif\">|RX4F-7A2B-114|114/120ПП|"
                   "3/4/2026 10:20:31 AM|Check|RX4F-7A2B-100|O&#39;Brien|50&lt;999&gt;|"
                   "<table><tr><td>A</td><td>VAT</td><td class=\"number\">15%</td><td class=\"number\">$ 1.23</td>"
                   "</tr><tr><td>E</td><td>Levy</td><td class=\"number\">12.5%</td><td class=\"number\">$ 0.50</td>"
                   "</tr></table>|RX4F-7A2B-114"));

        // Training mode names the copy so; a sale says SALE.
        data.Refund = false;
        r.d.SetInvoiceData(data);
        // In training mode the type reads "TRAINING SALE" even though Normal is still false.
        r.d.TrainingMode = true;
        r.d.BeginReceipt();
        r.d.ReceiptText = S("<invtype>");
        r.d.EndReceipt();
        QCOMPARE(r.d.ReceiptText, S("TRAINING SALE"));
    }

    // The invoice printing's road through the receipt printer: the line's labels, the filled copy as the
    // document when signed; a refusal ends the receipt unsigned and leaves the template as it was.
    void invoiceThroughTheReceiptPrinter() {
        TestSupport::RecordingPrompt prompt;
        Driver r;
        Companion::FakeLibrary fake;
        fake.setResult({true, S("{\"IN\":\"RX-9\",\"Journal\":\"j\",\"VerificationQRCode\":\"R0lG\"}"), QString()});
        // The factory captures r and fake by reference; both are declared before scoped, so they
        // outlive every driver it can make.
        FiscalDrivers::ScopedDriver scoped(S("FijiSDC"), [&] {
            auto d = std::make_unique<TPrinterFijiSDC>();
            d->DataFolder = r.data.path();
            d->AppDataFolder = r.d.AppDataFolder;
            d->Poster = &fake;
            return std::unique_ptr<TPOSFiscPrinter>(std::move(d));
        });
        TPOSPrinter printer;
        Services::FiscalSetup setup;
        setup.Interface = S("FijiSDC");
        setup.AdminPassword = S("pw");
        setup.AccessCode = S("PAC");
        setup.ServerURL = S("https://sdc.example");
        // Applying a setup whose Interface is "FijiSDC" makes the driver through the scoped
        // factory.
        printer.ApplyFiscalSetup(setup);
        QVERIFY(printer.IsEInvoiceDriver());
        Services::FiscalInvoiceData data;
        data.Normal = false;
        data.ReferentNo = S("RX-8");
        printer.SetFiscalInvoiceData(data);
        printer.FiscalBeginReceipt();
        printer.FiscalSellItem(S("Tea"), Taxes({1, 3}), 1, 2);
        // The printer hands back the labels of the last line as the driver's base class holds
        // them.
        QCOMPARE(printer.FiscalTaxLabels(), S("\"A\",\"E\""));
        printer.FiscalSubtotal();
        // The third argument, 1, is the media type, and it shows as "Cash" in the filled copy.
        printer.FiscalPayment(S("Cash"), 2, 1);
        printer.SetFiscalReceiptText(S("<p><in> <paymenttype> <refno></p>"));
        QVERIFY(printer.FiscalEndReceipt());
        QCOMPARE(printer.FiscalReceiptText(), S("<p>RX-9 Cash RX-8</p>"));
        QVERIFY(fake.calls().at(0).args.at(3).contains(S("\"IT\":\"Copy\",\"ReferentDocumentNumber\":\"RX-8\"")));

        // A failed post: the prompt shows the service's Message only, without the transport's
        // text.
        fake.setResult({false, S("{\"Message\":\"Refused\"}"), S("HTTP status 400")});
        printer.FiscalBeginReceipt();
        printer.FiscalSellItem(S("Tea"), Taxes({1}), 1, 2);
        printer.SetFiscalReceiptText(S("<in>"));
        QVERIFY(!printer.FiscalEndReceipt());
        // The refused receipt leaves the template with its tags unfilled.
        QCOMPARE(printer.FiscalReceiptText(), S("<in>"));
        QCOMPARE(prompt.errors, QStringList{kSendPrefix + S("Refused")});
    }

    // The tax rows of an answer that is no JSON (plain text search, amounts read as typed amounts).
    void taxRowsWithoutJson() {
        POSUtils::MoneySettings money;
        money.currencySign = S("$ ");
        POSUtils::ScopedMoneySettings moneyScope{money};
        // Not wrapped in braces, so no JSON; the rows are found by the text search.
        const QString text = S("\"IN\":\"X\",\"TaxItems\":[{\"Label\":\"A\",\"CategoryName\":\"VAT\",\"Rate\":15,"
                               "\"Amount\":1.25},{\"Label\":\"B\",\"CategoryName\":\"Free\",\"Rate\":0,\"Amount\":0}],"
                               "\"Journal\":\"j\"");
        // A zero rate shows as "0%" and a zero amount as "$ 0.00".
        QCOMPARE(TPrinterFijiSDC::TaxItemRows(text),
                 S("<tr><td>A</td><td>VAT</td><td class=\"number\">15%</td><td class=\"number\">$ 1.25</td></tr>"
                   "<tr><td>B</td><td>Free</td><td class=\"number\">0%</td><td class=\"number\">$ 0.00</td></tr>"));
    }
};

QTEST_MAIN(TestPrinterFijiSDC)
#include "tst_printerfijisdc.moc"
