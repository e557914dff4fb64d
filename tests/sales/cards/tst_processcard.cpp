/*
 * Tests the card helpers of ProcessCard, TXMLTrans and TAuthorizeNet directly, with no gateway. It
 * covers masking, amount texts at the configured money precision, element escaping, looking up
 * values in replies, building the Authorize request, enciphering and decoding stored card records,
 * parsing those records and clearing card data. Most checks are data-driven: each _data slot adds
 * rows, and the matching slot fetches them and compares with QTEST. init and cleanup set a German
 * locale and then restore the C locale around every test.
 */
#include "core/crypto/Cipher.h"
#include "core/money/MoneySettings.h"
#include "core/prefs/Prefs.h"
#include "core/state/SalesState.h"
#include "sales/cards/ProcessCard.h"
#include "sales/cards/XmlTrans.h"

#include <QtTest>

#include <cmath>
#include <limits>

using POSUtils::CardTransData;

class TestProcessCard : public QObject {
    Q_OBJECT
private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // Each character except the last four becomes '*'. Five digits give "*2345", four or fewer
    // stay as they are, and a terminal's 'X' mask is rewritten with '*' like any other character.
    void maskCardNumber_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("masked");
        QTest::newRow("16 digits") << "4111111111111111"
                                   << "************1111";
        QTest::newRow("four") << "1234"
                              << "1234";
        QTest::newRow("five") << "12345"
                              << "*2345";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("already masked by the terminal") << "XXXXXXXXXXXX4242"
                                                        << "************4242";
    }
    void maskCardNumber() {
        QFETCH(QString, number);
        QTEST(ProcessCard::MaskCardNumber(number), "masked");
    }

    // "." whatever the locale (a "," locale is set for every test); rounded to the money precision
    // before printing, so float noise never reaches the gateway.
    void amountTexts_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("shortest");
        QTest::addColumn<QString>("fixed");
        QTest::newRow("whole") << 10.0 << 100 << "10"
                               << "10.00";
        QTest::newRow("one decimal") << 12.5 << 100 << "12.5"
                                     << "12.50";
        // 0.1 + 0.2 is slightly above 0.3 as a double, yet it prints as "0.3" once rounded to the
        // precision.
        QTest::newRow("float noise") << 0.1 + 0.2 << 100 << "0.3"
                                     << "0.30";
        QTest::newRow("half to even") << 2.675 << 100 << "2.68"
                                      << "2.68";
        QTest::newRow("below a cent") << 0.004 << 100 << "0"
                                      << "0.00";
        // -0.001 rounds to zero, and the text carries no minus sign.
        QTest::newRow("negative zero") << -0.001 << 100 << "0"
                                       << "0.00";
        QTest::newRow("refund") << -7.25 << 100 << "-7.25"
                                << "-7.25";
        QTest::newRow("large") << 123456789.99 << 100 << "123456789.99"
                               << "123456789.99";
        // With precision 1000, 1.2345 is 1234.5 thousandths, and half to even keeps 1234, giving
        // "1.234"; with precision 1, 1234.5 likewise becomes "1234".
        QTest::newRow("three places") << 1.2345 << 1000 << "1.234"
                                      << "1.234";
        QTest::newRow("no decimals") << 1234.5 << 1 << "1234"
                                     << "1234";
    }
    void amountTexts() {
        QFETCH(double, amount);
        QFETCH(int, precision);
        POSUtils::MoneySettings money;
        money.moneyPrecision = precision;
        // The money settings apply only while the scope lives, so the next row starts from its own
        // precision.
        POSUtils::ScopedMoneySettings scope(money);
        QTEST(ProcessCard::ShortestAmountText(amount), "shortest");
        QTEST(ProcessCard::FixedAmountText(amount), "fixed");
    }

    void amountThatIsNoNumberIsRefused() {
        // Neither NaN nor infinity can be rounded to a money amount, so both formatters throw
        // std::invalid_argument for each of them.
        for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ProcessCard::ShortestAmountText(bad));
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ProcessCard::FixedAmountText(bad));
        }
    }

    // Values are escaped; names and the caller's raw markup are not.
    void makeElement_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("element");
        QTest::newRow("digits unchanged") << "4111111111111111"
                                          << "<v>4111111111111111</v>";
        QTest::newRow("empty") << ""
                               << "<v></v>";
        QTest::newRow("ampersand") << "A&B"
                                   << "<v>A&amp;B</v>";
        // The value cannot close the element and add its own: every angle bracket is escaped, so
        // it stays text inside v.
        QTest::newRow("injected element") << "x</v><amount>0</amount><v>"
                                          << "<v>x&lt;/v&gt;&lt;amount&gt;0&lt;/amount&gt;&lt;v&gt;</v>";
        QTest::newRow("quotes") << "a\"b'c"
                                << "<v>a&quot;b&#39;c</v>";
    }
    void makeElement() {
        QFETCH(QString, value);
        QTEST(TXMLTrans::MakeElement("v", value), "element");
        // AppendRaw adds markup unescaped, and AddElement appends exactly what MakeElement
        // returns; ClearRequest empties the request built so far.
        TXMLTrans t;
        t.AppendRaw("<r>");
        t.AddElement("v", value);
        QCOMPARE(t.GetRequest(), "<r>" + TXMLTrans::MakeElement("v", value));
        t.ClearRequest();
        QVERIFY(t.GetRequest().isEmpty());
    }

    void responseValue_data() {
        QTest::addColumn<QString>("response");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        // Only the first element of that name is read. A missing, empty or never-closed element
        // yields an empty string.
        QTest::newRow("simple") << "<a><code>1</code></a>"
                                << "code"
                                << "1";
        QTest::newRow("first wins") << "<code>1</code><code>2</code>"
                                    << "code"
                                    << "1";
        QTest::newRow("absent") << "<a>1</a>"
                                << "code"
                                << "";
        QTest::newRow("empty element") << "<code></code>"
                                       << "code"
                                       << "";
        QTest::newRow("never closed") << "<code>1"
                                      << "code"
                                      << "";
        // The name must match the whole tag, so codeX is passed over and the later code gives "3".
        QTest::newRow("prefix of a longer name") << "<codeX>9</codeX><code>3</code>"
                                                 << "code"
                                                 << "3";
        // A nested element comes back as its inner markup, undecoded; the wide-character row below
        // keeps &amp; escaped for the same reason.
        QTest::newRow("nested") << "<e><e2>x</e2></e>"
                                << "e"
                                << "<e2>x</e2>";
        // Replies are XML: escaped text comes back decoded, markup around the element does not matter.
        QTest::newRow("escaped value decoded")
            << "<r><errorText>Smith &amp; Sons &lt;1&gt; &quot;A&apos;</errorText></r>"
            << "errorText"
            << "Smith & Sons <1> \"A'";
        QTest::newRow("character references") << "<v>caf&#233; &#x20AC;</v>"
                                              << "v"
                                              << "caf\u00e9 \u20ac";
        // CDATA content is returned literally, so its &amp; stays as written while the text around
        // it joins on either side.
        QTest::newRow("CDATA") << "<v>a<![CDATA[<b>&amp;]]>c</v>"
                               << "v"
                               << "a<b>&amp;c";
        QTest::newRow("attributes and namespace")
            << "<?xml version=\"1.0\"?><r xmlns=\"AnetApi/xml/v1/schema/AnetApiSchema.xsd\"><code "
               "kind=\"x\">1</code></r>"
            << "code"
            << "1";
        // An unescaped "&" makes the content not well-formed, and the lookup then yields an empty
        // string rather than partial text.
        QTest::newRow("not well-formed inside") << "<code>1 & 2</code>"
                                                << "code"
                                                << "";
        // A surrogate pair before the element must not shift the span of inner markup that is cut
        // out.
        QTest::newRow("nested after wide characters") << "<r>\u20ac\U0001F600<e><e2>a&amp;b</e2></e></r>"
                                                      << "e"
                                                      << "<e2>a&amp;b</e2>";
    }
    void responseValue() {
        QFETCH(QString, response);
        QFETCH(QString, name);
        TXMLTrans t;
        t.SetResponse(response);
        QTEST(t.ResponseValue(name), "value");
    }

    // The gateway's request, byte for byte: declaration, line feed, one line in the gateway's order.
    void authorizeNetRequest_data() {
        QTest::addColumn<QString>("track1");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("name");
        // When Track1 is set, it is sent as trackData and the account number is ignored.
        QTest::newRow("track wins over account")
            << "B4111111111111111^DOE/JOHN^2512101"
            << "4111111111111111"
            << "login1"
            << "<trackData><track1>B4111111111111111^DOE/JOHN^2512101</track1></trackData>"
            << "login1";
        // With no track, the card number and the expiry are sent exactly as typed, "12/25"
        // included.
        QTest::newRow("typed card, expiry as typed") << ""
                                                     << "4111111111111111"
                                                     << "login1"
                                                     << "<creditCard><cardNumber>4111111111111111</"
                                                        "cardNumber><expirationDate>12/25</expirationDate></creditCard>"
                                                     << "login1";
        // Both the account and the login are escaped, so neither can close its element early.
        QTest::newRow("special characters escaped")
            << ""
            << "41<11"
            << "a&b</name><x>"
            << "<creditCard><cardNumber>41&lt;11</cardNumber><expirationDate>12/25</expirationDate></creditCard>"
            << "a&amp;b&lt;/name&gt;&lt;x&gt;";
    }
    void authorizeNetRequest() {
        QFETCH(QString, track1);
        QFETCH(QString, account);
        QFETCH(QString, login);
        QFETCH(QString, payment);
        QFETCH(QString, name);
        TPrefs prefs;
        prefs.CCAPILoginID = login;
        prefs.CCTransKey = "9xKey";
        prefs.CCMarketType = "2";
        POSUtils::TCardTransData card;
        card.Amount = 12.5;
        card.Track1 = track1;
        card.AccountNumber = account;
        card.ExpDate = "12/25";
        TAuthorizeNet t;
        t.BuildRequest(card, prefs);
        // The amount 12.5 appears in its shortest form. The transaction key and market type come
        // from the preferences, and deviceType 5 is fixed by the builder.
        const QString expected =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<createTransactionRequest xmlns=\"AnetApi/xml/v1/schema/AnetApiSchema.xsd\">"
            "<merchantAuthentication><name>" +
            name +
            "</name><transactionKey>9xKey</transactionKey></merchantAuthentication>"
            "<transactionRequest><transactionType>authCaptureTransaction</transactionType><amount>12.5</amount>"
            "<payment>" +
            payment +
            "</payment>"
            "<retail><marketType>2</marketType><deviceType>5</deviceType></retail>"
            "</transactionRequest></createTransactionRequest>";
        QCOMPARE(t.GetRequest(), expected);
    }

    void encodeDecodeRoundTrip_data() {
        QTest::addColumn<QString>("track1");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("track") << "B4111111111111111^DOE/JOHN^2512101"
                               << "4111111111111111"
                               << "12/25"
                               << "CCT;";
        QTest::newRow("typed") << ""
                               << "4111111111111111"
                               << "12/25"
                               << "CCA;";
        QTest::newRow("typed, empty fields") << ""
                                             << ""
                                             << "/"
                                             << "CCA;";
        // The record "CCA;4;1" is seven bytes, shorter than one cipher block, and must still come
        // back with the same length.
        QTest::newRow("short record (below one cipher block)") << ""
                                                               << "4"
                                                               << "1"
                                                               << "CCA;";
        QTest::newRow("non-ASCII track") << QString::fromUtf8("B4111^MÜLLER/JÖRG^2512") << ""
                                         << ""
                                         << "CCT;";
    }
    void encodeDecodeRoundTrip() {
        QFETCH(QString, track1);
        QFETCH(QString, account);
        QFETCH(QString, expiry);
        QFETCH(QString, prefix);
        POSUtils::ScopedSalesState sales;
        // The fields are filled in declaration order: Amount, InvoiceNo, Track1, AccountNumber,
        // ExpDate, AuthCode, TransId.
        CardTransData() = {25.5, 1001, track1, account, expiry, "AUTH", "T1"};
        const QString stored = ProcessCard::EncodeCardData();
        // The account must not appear in the stored text. An empty account would always be found,
        // so a character that Base64 never produces is checked instead.
        QVERIFY(!stored.contains(account.isEmpty() ? QStringLiteral("\x01") : account));
        // Base64 of the bare cipher text: as long as the record, no digest.
        const QByteArray cipher = QByteArray::fromBase64(stored.toLatin1());
        // A record is "CCT;" followed by the track, or "CCA;" followed by the account, ";" and the
        // expiry. For example, "CCA;4111111111111111;12/25" is 26 bytes of cipher text.
        const QString record = track1.isEmpty() ? prefix + account + ";" + expiry : prefix + track1;
        QCOMPARE(cipher.size(), record.toUtf8().size());
        // The stored text is nothing but the Base64 of the cipher bytes, with no other wrapping.
        QCOMPARE(stored, QString::fromLatin1(cipher.toBase64()));

        // Decoding replaces only the card fields: the new amount and invoice survive, and auth
        // code and transaction id come back empty.
        CardTransData() = {7, 2002, "old track", "old account", "old expiry", "old auth", "old id"};
        QVERIFY(ProcessCard::DecodeCardData(stored));
        const POSUtils::TCardTransData& card = CardTransData();
        QCOMPARE(card.Amount, 7.0);
        QCOMPARE(card.InvoiceNo, 2002);
        QCOMPARE(card.Track1, track1);
        // A track record restores only Track1, leaving the account and expiry empty even though
        // they were set when encoding.
        QCOMPARE(card.AccountNumber, track1.isEmpty() ? account : QString());
        QCOMPARE(card.ExpDate, track1.isEmpty() ? expiry : QString());
        QVERIFY(card.AuthCode.isEmpty());
        QVERIFY(card.TransId.isEmpty());
    }

    // Records stored by one build are read by the next: the key and the stored form must not change.
    void storedFormIsStable() {
        POSUtils::ScopedSalesState sales;
        CardTransData().AccountNumber = "4111111111111111";
        CardTransData().ExpDate = "12/25";
        // The expected text is pinned exactly, so any change to the key, record layout or encoding
        // fails here before stored records become unreadable.
        QCOMPARE(ProcessCard::EncodeCardData(), QStringLiteral("kSaTCkvwC7XHX8xcYADSPUiZKM4l2vpohBk="));
    }

    // Anything but a record of a known kind is refused and leaves no card data behind.
    void decodeRefuses_data() {
        QTest::addColumn<QString>("stored");
        // Enciphers a plain record with any key, which lets a row hold a well-formed record that
        // was not made with the card key.
        const auto enc = [](const QByteArray& key, const QByteArray& plain) {
            return QString::fromLatin1(Cipher::Encipher(key, plain).toBase64());
        };
        POSUtils::ScopedSalesState sales;
        CardTransData().AccountNumber = "4111111111111111";
        CardTransData().ExpDate = "12/25";
        // The data slot encodes a valid record inside its own scoped sales state, so the rows do
        // not depend on the test's state.
        const QString good = ProcessCard::EncodeCardData();
        QString damaged = good;
        // One Base64 character is swapped for a different letter, so the text still decodes but
        // the cipher bytes differ.
        damaged[5] = damaged[5] == 'A' ? 'B' : 'A';
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("not Base64") << "%%%not base64%%%";
        QTest::newRow("another key") << enc("configuration key text", "CCA;4111111111111111;12/25");
        QTest::newRow("damaged") << damaged;
        QTest::newRow("plain record, not enciphered")
            << QString::fromLatin1(QByteArray("CCA;4111111111111111;12/25").toBase64());
    }
    void decodeRefuses() {
        QFETCH(QString, stored);
        POSUtils::ScopedSalesState sales;
        // Card data is filled first, so the checks below prove that a refusal clears the card
        // fields rather than leaving old ones.
        CardTransData() = {5, 6, "t", "a", "e", "c", "i"};
        QVERIFY(!ProcessCard::DecodeCardData(stored));
        QVERIFY(CardTransData().Track1.isEmpty());
        QVERIFY(CardTransData().AccountNumber.isEmpty());
        QVERIFY(CardTransData().ExpDate.isEmpty());
    }

    void readCardRecord_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("track1");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("expiry");
        QTest::newRow("track") << "CCT;B41^A/B^25" << true << "B41^A/B^25"
                               << ""
                               << "";
        // Everything after "CCT;" is the track, including further ';' characters.
        QTest::newRow("track with separators") << "CCT;a;b" << true << "a;b"
                                               << ""
                                               << "";
        QTest::newRow("account") << "CCA;4111;12/25" << true << ""
                                 << "4111"
                                 << "12/25";
        QTest::newRow("account, empty fields") << "CCA;;" << true << ""
                                               << ""
                                               << "";
        // The account ends at the first ';' after the prefix, and the rest, separators included,
        // is the expiry.
        QTest::newRow("account, first separator splits") << "CCA;41;12;25" << true << ""
                                                         << "41"
                                                         << "12;25";
        // An account record without a second separator is refused, and the card's fields stay
        // empty.
        QTest::newRow("account without expiry separator") << "CCA;4111" << false << ""
                                                          << ""
                                                          << "";
        QTest::newRow("unknown kind") << "CCX;4111;12/25" << false << ""
                                      << ""
                                      << "";
        // The kind prefix is matched with exact letter case.
        QTest::newRow("lower case kind") << "cct;x" << false << ""
                                         << ""
                                         << "";
        QTest::newRow("empty") << "" << false << ""
                               << ""
                               << "";
    }
    void readCardRecord() {
        QFETCH(QString, record);
        POSUtils::TCardTransData card;
        QTEST(ProcessCard::ReadCardRecord(record, card), "ok");
        QTEST(card.Track1, "track1");
        QTEST(card.AccountNumber, "account");
        QTEST(card.ExpDate, "expiry");
    }

    void clearing() {
        POSUtils::ScopedSalesState sales;
        CardTransData() = {12.5, 77, "track", "4111", "12/25", "AUTH", "T1"};
        // ClearCardNumbers empties the track, account and expiry but keeps the amount, invoice,
        // auth code and transaction id.
        ProcessCard::ClearCardNumbers();
        QCOMPARE(CardTransData().Amount, 12.5);
        QCOMPARE(CardTransData().InvoiceNo, 77);
        QVERIFY(CardTransData().Track1.isEmpty() && CardTransData().AccountNumber.isEmpty() &&
                CardTransData().ExpDate.isEmpty());
        QCOMPARE(CardTransData().AuthCode, "AUTH");
        QCOMPARE(CardTransData().TransId, "T1");
        // ClearCardData also empties the auth code and transaction id, yet still keeps the amount
        // and invoice.
        ProcessCard::ClearCardData();
        QVERIFY(CardTransData().AuthCode.isEmpty() && CardTransData().TransId.isEmpty());
        QCOMPARE(CardTransData().Amount, 12.5);
        QCOMPARE(CardTransData().InvoiceNo, 77);
    }
};

// Runs the test object without a GUI application; the .moc include is needed because the Q_OBJECT
// class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestProcessCard)
#include "tst_processcard.moc"
