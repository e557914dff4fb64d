/*
 * Checks ColorRef, a stored 32-bit colour, in three ways. Plain values keep red in the low byte
 * and convert both ways with QColor. clNone has no QColor. System values, 0xFF000000 plus an
 * index, resolve through the application palette. The palette tests swap QGuiApplication's palette
 * and set the saved one back after their checks.
 */
#include "core/util/ColorRef.h"

#include <QGuiApplication>
#include <QPalette>
#include <QtTest>

class TestColorRef : public QObject {
    Q_OBJECT

private slots:
    void rgbKeepsRedInTheLowByte_data();
    void rgbKeepsRedInTheLowByte();
    void noneHasNoQColor();
    void systemColoursFollowThePalette_data();
    void systemColoursFollowThePalette();
    void unknownSystemIndexIsBlack();
};

void TestColorRef::rgbKeepsRedInTheLowByte_data() {
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<QColor>("color");
    // Stored 0x0080FF reads as red 0xFF, green 0x80 and blue 0x00, so it equals QColor(255, 128,
    // 0).
    QTest::newRow("orange") << 0x0080FFu << QColor(255, 128, 0);
    QTest::newRow("blue") << 0xFF0000u << QColor(0, 0, 255);
    QTest::newRow("mixed") << 0x123456u << QColor(0x56, 0x34, 0x12);
    QTest::newRow("black") << 0x000000u << QColor(0, 0, 0);
}

void TestColorRef::rgbKeepsRedInTheLowByte() {
    QFETCH(quint32, stored);
    QFETCH(QColor, color);
    const ColorRef c(stored);
    QCOMPARE(c.toQColor(), color);
    QCOMPARE(ColorRef::fromQColor(color), c);
    QCOMPARE(c.red(), color.red());
    QCOMPARE(c.blue(), color.blue());
    // Rgb takes channels in red, green, blue order and must build the same stored value as the
    // constructor.
    QCOMPARE(ColorRef::Rgb(color.red(), color.green(), color.blue()), c);
    // The alpha of a QColor is not part of a stored colour.
    QColor translucent = color;
    translucent.setAlpha(10);
    QCOMPARE(ColorRef::fromQColor(translucent), c);
}

void TestColorRef::noneHasNoQColor() {
    QVERIFY(Colors::clNone.isNone());
    QVERIFY(!Colors::clNone.isSystem());
    QVERIFY(!Colors::clNone.toQColor().isValid());
    QCOMPARE(ColorRef::fromQColor(QColor()), Colors::clNone);
    // clNone's stored integer is pinned to 0x1FFFFFFF, which lies outside the 0xFF000000 system
    // range.
    QCOMPARE(Colors::clNone.toInt(), 0x1FFFFFFF);
}

void TestColorRef::systemColoursFollowThePalette_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("role");
    QTest::newRow("button face") << 15 << int(QPalette::Active) << int(QPalette::Button);
    QTest::newRow("highlight") << 13 << int(QPalette::Active) << int(QPalette::Highlight);
    QTest::newRow("button highlight") << 20 << int(QPalette::Active) << int(QPalette::Light);
    QTest::newRow("grey text") << 17 << int(QPalette::Disabled) << int(QPalette::WindowText);
    QTest::newRow("window text") << 8 << int(QPalette::Active) << int(QPalette::Text);
}

void TestColorRef::systemColoursFollowThePalette() {
    QFETCH(int, index);
    QFETCH(int, group);
    QFETCH(int, role);
    const QPalette saved = QGuiApplication::palette();
    QPalette pal = saved;
    // The probe colour is set only in the group and role the row names, so a match shows the index
    // reads that palette entry.
    pal.setColor(QPalette::ColorGroup(group), QPalette::ColorRole(role), QColor(0x12, 0x34, 0x56));
    QGuiApplication::setPalette(pal);
    const ColorRef c = ColorRef::System(index);
    QVERIFY(c.isSystem());
    QCOMPARE(c.value(), 0xFF000000u + quint32(index));
    // resolved() returns the palette colour in stored order, red low: 0x12, 0x34, 0x56 becomes
    // 0x563412.
    QCOMPARE(c.resolved(), 0x563412u);
    QCOMPARE(c.toQColor(), QColor(0x12, 0x34, 0x56));
    QGuiApplication::setPalette(saved);
}

void TestColorRef::unknownSystemIndexIsBlack() {
    // These system indexes resolve to 0, and toQColor shows them as black rather than as an
    // invalid colour.
    QCOMPARE(ColorRef(0xFF0000FFu).resolved(), 0u);
    QCOMPARE(ColorRef(0xFF00001Fu).toQColor(), QColor(0, 0, 0));
}

QTEST_MAIN(TestColorRef)
#include "tst_colorref.moc"
