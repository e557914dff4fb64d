/*
 * Tests the colour helpers. ColorFromName turns "#RRGGBB" text, system colour names and named
 * colours into a ColorRef, and bad hex digits raise POSUtils::EConvertError. HexToInt reads hex
 * text into an int. VCLUtils::AdjustColorBrightness shifts each channel by a percentage of 255.
 * The last test swaps the application palette so that a system colour is resolved before it is
 * brightened.
 */
#include "core/money/ConvertError.h"
#include "core/util/ColorUtils.h"

#include <QGuiApplication>
#include <QPalette>
#include <QtTest>

class TestColorUtils : public QObject {
    Q_OBJECT

private slots:
    void colorFromName_data();
    void colorFromName();
    void badHexDigitRaises_data();
    void badHexDigitRaises();
    void hexToInt_data();
    void hexToInt();
    void adjustBrightness_data();
    void adjustBrightness();
    void adjustBrightnessOfSystemColour();
};

void TestColorUtils::colorFromName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("colour");
    // Hex text is read in red, green, blue order but stored with red in the low byte, so "#FF8000"
    // gives 0x0080FF.
    QTest::newRow("#FF8000") << "#FF8000" << 0x0080FFu;
    QTest::newRow("lower-case hex") << "#0a0b0c" << 0x0C0B0Au;
    // Digits are taken in pairs, one pair per channel. "#FF" fills red only. In "#1234F" the lone
    // last digit makes blue 0x0F, giving 0x0F3412.
    QTest::newRow("short: missing digits are 0") << "#FF" << 0x0000FFu;
    QTest::newRow("odd length") << "#1234F" << 0x0F3412u;
    QTest::newRow("hash only") << "#" << 0x000000u;
    // Names match without regard to case and map to 0xFF000000 plus the system index; BtnFace maps
    // to 15.
    QTest::newRow("BtnFace") << "BtnFace" << 0xFF00000Fu;
    QTest::newRow("scrollbar") << "scrollbar" << 0xFF000000u;
    QTest::newRow("3ddkshadow") << "3DDKSHADOW" << 0xFF000015u;
    QTest::newRow("infobk") << "infobk" << 0xFF000018u;
    QTest::newRow("hotlight skips 25") << "hotlight" << 0xFF00001Au;
    QTest::newRow("menubar") << "menubar" << 0xFF00001Eu;
    QTest::newRow("navy") << "Navy" << 0x800000u;
    QTest::newRow("red") << "red" << 0x0000FFu;
    QTest::newRow("moneygreen") << "moneygreen" << 0xC0DCC0u;
    QTest::newRow("skyblue") << "skyblue" << 0xF0CAA6u;
    QTest::newRow("cream") << "cream" << 0xF0FBFFu;
    QTest::newRow("medgray") << "medgray" << 0xA4A0A0u;
    // An unknown word, empty text or a leading blank gives 0 rather than an error.
    QTest::newRow("unknown word") << "chartreuse" << 0u;
    QTest::newRow("empty") << "" << 0u;
    QTest::newRow("blanks are not trimmed") << " red" << 0u;
}

void TestColorUtils::colorFromName() {
    QFETCH(QString, name);
    QFETCH(quint32, colour);
    QCOMPARE(ColorFromName(name).value(), colour);
}

void TestColorUtils::badHexDigitRaises_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("letter") << "#GG0000";
    QTest::newRow("blank") << "#FF 000";
    QTest::newRow("sign") << "#-10000";
}

void TestColorUtils::badHexDigitRaises() {
    QFETCH(QString, name);
    try {
        ColorFromName(name);
        QFAIL("no conversion error");
    } catch (const POSUtils::EConvertError& e) {
        // The test checks only that the message contains this phrase.
        QVERIFY(e.message().contains(QLatin1String("not a valid integer value")));
    }
}

void TestColorUtils::hexToInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("ff") << "ff" << 255;
    QTest::newRow("A0") << "A0" << 160;
    QTest::newRow("7fffffff") << "7fffffff" << 0x7FFFFFFF;
    // Eight hex digits fill all 32 bits, so FFFFFFFF comes back as the int -1.
    QTest::newRow("ffffffff wraps") << "FFFFFFFF" << -1;
}

void TestColorUtils::hexToInt() {
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(HexToInt(text), value);
}

void TestColorUtils::adjustBrightness_data() {
    QTest::addColumn<quint32>("colour");
    QTest::addColumn<int>("percent");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("+20 clamps at white") << 0xF0F0F0u << 20 << 0xFFFFFFu;
    QTest::newRow("-20 clamps at black") << 0x0F0F0Fu << -20 << 0x000000u;
    // The shift is 255 × percent ÷ 100, rounded: 51 for 20, 64 for 25 (63.75) and 77 for 30
    // (76.5). Here 128 − 51 = 77 = 0x4D.
    QTest::newRow("-20 is -51") << 0x808080u << -20 << 0x4D4D4Du;
    QTest::newRow("+20 is +51") << 0x102030u << 20 << 0x435363u;
    QTest::newRow("+25 is +64") << 0x000000u << 25 << 0x404040u;
    QTest::newRow("-25 is -64") << 0xFFFFFFu << -25 << 0xBFBFBFu;
    QTest::newRow("+30 is +77") << 0x000000u << 30 << 0x4D4D4Du;
    // Each channel is clamped on its own: 0x80 + 26 = 0x9A, 0xFF stays at 0xFF, and 0x00 + 26 =
    // 0x1A.
    QTest::newRow("channels apart") << 0x00FF80u << 10 << 0x1AFF9Au;
    QTest::newRow("0 keeps") << 0x123456u << 0 << 0x123456u;
}

void TestColorUtils::adjustBrightness() {
    QFETCH(quint32, colour);
    QFETCH(int, percent);
    QFETCH(quint32, expected);
    QCOMPARE(VCLUtils::AdjustColorBrightness(ColorRef(colour), percent).value(), expected);
}

void TestColorUtils::adjustBrightnessOfSystemColour() {
    const QPalette saved = QGuiApplication::palette();
    QPalette pal = saved;
    pal.setColor(QPalette::Active, QPalette::Button, QColor(0x10, 0x20, 0x30));
    QGuiApplication::setPalette(pal);
    // btnface resolves to Button's 0x10, 0x20, 0x30. Each channel gains 51, and the result is the
    // plain stored value 0x635343, not a system one.
    QCOMPARE(VCLUtils::AdjustColorBrightness(ColorFromName(QStringLiteral("btnface")), 20).value(), 0x635343u);
    QGuiApplication::setPalette(saved);
}

QTEST_MAIN(TestColorUtils)
#include "tst_colorutils.moc"
