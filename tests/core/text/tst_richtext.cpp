/*
 * Tests RichText conversions of stored text. RtfToText extracts plain text from RTF. PlainText
 * accepts RTF, HTML or plain text. StoredForm and LoadDocument move a QTextDocument to and from
 * its stored string. RTF is flattened to plain text when loaded, while HTML keeps character
 * formats through a store and a load.
 */
#include "core/text/RichText.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

class TestRichText : public QObject {
    Q_OBJECT
private slots:
    // What the older program's rich edit wrote, and the escapes a converted database holds.
    void rtfToText_data() {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("text");
        // The font table, color table and generator groups give no text. \par becomes a newline
        // and \b is dropped. The space after a control word ends the word, so "\b0  flour" leaves
        // a single space.
        QTest::newRow("rich edit recipe")
            << QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 "
                              "Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n{\\*\\generator Msftedit "
                              "5.41.21.2510;}\\viewkind4\\uc1\\pard\\b\\f0\\fs20 Mix\\b0  flour\\par\r\n\\i and\\i0  "
                              "water\\par\r\n}")
            << QStringLiteral("Mix flour\nand water");
        // Without \ansicpg, the \'xx bytes are decoded as code page 1252.
        QTest::newRow("code page bytes") << QStringLiteral("{\\rtf1\\ansi Caf\\'e9 cr\\'e8me}")
                                         << QStringLiteral("Café crème");
        // \ansicpg1256 switches the decoding of the \'xx bytes to that code page.
        QTest::newRow("arabic code page")
            << QStringLiteral("{\\rtf1\\ansi\\ansicpg1256 \\'d4\\'c7\\'ed}") << QStringLiteral("شاي");
        QTest::newRow("unicode with fallback")
            << QStringLiteral("{\\rtf1\\uc1 \\u8364?5 \\u-3844?x}") << QStringLiteral("€5 \uF0FCx");
        QTest::newRow("unicode fallback of two")
            << QStringLiteral("{\\rtf1{\\uc2 \\u26085\\'93\\'fa}b}") << QStringLiteral("日b");
        QTest::newRow("escaped symbols and tab")
            << QStringLiteral("{\\rtf1 a\\{b\\}c\\\\d\\tab e\\~f}") << QStringLiteral("a{b}c\\d\te f");
        // Picture data and the field instruction are dropped. The field result "link" is kept.
        QTest::newRow("picture and field code dropped")
            << QStringLiteral("{\\rtf1 x{\\pict\\wmetafile8 0a0b0c}{\\field{\\*\\fldinst HYPERLINK "
                              "\"u\"}{\\fldrslt link}}y}")
            << QStringLiteral("xlinky");
        // The bullet group \pntext is dropped, so only the list item's text remains.
        QTest::newRow("bullet text dropped")
            << QStringLiteral("{\\rtf1{\\pntext\\f1\\'B7\\tab}Salt\\par}") << QStringLiteral("Salt");
        // Surplus closing braces are ignored, and a \' escape cut off at the end gives nothing.
        QTest::newRow("unbalanced and cut") << QStringLiteral("{\\rtf1 a}}}b{\\'4") << QStringLiteral("ab");
        // \ldblquote, \rdblquote and \emdash map to U+201C, U+201D and U+2014.
        QTest::newRow("quotes and dashes")
            << QStringLiteral("{\\rtf1 \\ldblquote x\\rdblquote\\emdash y}") << QStringLiteral("\u201Cx\u201D\u2014y");
    }
    void rtfToText() {
        QFETCH(QString, rtf);
        QFETCH(QString, text);
        QCOMPARE(RichText::RtfToText(rtf), text);
    }

    // Bill tags print the same plain text whichever form the value is stored in.
    void plainTextOfEveryForm() {
        QCOMPARE(RichText::PlainText(QStringLiteral("{\\rtf1 \\b Bold\\b0  tea\\par}")), QStringLiteral("Bold tea"));
        // Plain text holding < and & is not taken for HTML and comes back unchanged.
        QCOMPARE(RichText::PlainText(QStringLiteral("Just 2 < 3 & tea")), QStringLiteral("Just 2 < 3 & tea"));
        QCOMPARE(RichText::PlainText(QString()), QString());
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("Bold"), bold);
        cursor.insertText(QStringLiteral(" tea <hot>"), QTextCharFormat());
        // Stores a document that has bold text. The result must be HTML, and its plain text must
        // still show "<hot>" as literal characters.
        const QString stored = RichText::StoredForm(doc);
        QVERIFY(RichText::IsHtml(stored));
        QCOMPARE(RichText::PlainText(stored), QStringLiteral("Bold tea <hot>"));
    }

    // RTF opens as plain text; HTML keeps its formatting through a load and a store.
    void editorRoundTrip() {
        QTextDocument doc;
        // RTF loads as plain text and loses its bold.
        RichText::LoadDocument(doc, QStringLiteral("{\\rtf1 \\b Mix\\b0\\par}"));
        QCOMPARE(doc.toPlainText(), QStringLiteral("Mix"));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        QTextCursor cursor(&doc);
        cursor.select(QTextCursor::Document);
        // Bold is applied after the load. The store and reload below must keep it.
        cursor.mergeCharFormat(bold);
        QTextDocument again;
        RichText::LoadDocument(again, RichText::StoredForm(doc));
        QCOMPARE(again.toPlainText(), QStringLiteral("Mix"));
        QTextCursor c(&again);
        // QTextCursor::charFormat reports the character before the cursor, so the cursor moves
        // past the first character to read its format.
        c.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        QTextDocument empty;
        // An empty document is stored as an empty string.
        QCOMPARE(RichText::StoredForm(empty), QString());
    }
};

QTEST_GUILESS_MAIN(TestRichText)
#include "tst_richtext.moc"
