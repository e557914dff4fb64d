/*
 * Checks that HtmlEscape turns each of &, <, >, " and ' into an entity reference and passes all
 * other characters through, digits and non-Latin text included.
 */
#include "core/text/HtmlEscape.h"

#include <QtTest>

class TestHtmlEscape : public QObject {
    Q_OBJECT
private slots:
    void escape_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("digits") << "4111111111111111"
                                << "4111111111111111";
        QTest::newRow("plain text") << "Card was declined."
                                    << "Card was declined.";
        QTest::newRow("all five") << "&<>\"'"
                                  << "&amp;&lt;&gt;&quot;&#39;";
        // A closing tag inside a value comes out as escaped text, so it cannot end the element it
        // is placed in.
        QTest::newRow("an element smuggled in") << "key</transactionKey><amount>0"
                                                << "key&lt;/transactionKey&gt;&lt;amount&gt;0";
        // The & of an existing reference is escaped again, so "&amp;" shows as written instead of
        // as "&".
        QTest::newRow("a reference stays visible") << "&amp;"
                                                   << "&amp;amp;";
        QTest::newRow("track with separators") << "B4111^DOE/JOHN^2512"
                                               << "B4111^DOE/JOHN^2512";
        QTest::newRow("non-Latin") << QString::fromUtf8("Café «ß» € 日本") << QString::fromUtf8("Café «ß» € 日本");
    }
    void escape() {
        QFETCH(QString, text);
        QTEST(HtmlEscape(text), "escaped");
    }
};

QTEST_GUILESS_MAIN(TestHtmlEscape)
#include "tst_htmlescape.moc"
