#include "widgets/dbcontrols/RVComboBox.h"

#include <QLineEdit>
#include <QtTest>

namespace {

QStringList entries(const QComboBox& box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

} // namespace

class TestRVComboBox : public QObject {
    Q_OBJECT

private slots:
    void defaults() {
        TRVComboBox box;
        QVERIFY(box.isEditable());
        QCOMPARE(box.DropDownCount(), 8);
        QCOMPARE(box.insertPolicy(), QComboBox::NoInsert);
    }

    // Newest first, each text once; a text already there moves to the top and becomes the box's text.
    void addValue() {
        TRVComboBox box;
        for (const char* t : {"tea", "coffee", "Tea", "cake"})
            box.AddValue(QLatin1String(t));
        QCOMPARE(entries(box), (QStringList{"cake", "Tea", "coffee", "tea"}));
        box.setEditText(QStringLiteral("typed"));
        box.AddValue(QStringLiteral("coffee"));
        QCOMPARE(entries(box), (QStringList{"coffee", "cake", "Tea", "tea"}));
        QCOMPARE(box.currentText(), QStringLiteral("coffee"));
        // Doubles left by code go all at once.
        box.addItem(QStringLiteral("tea"));
        box.AddValue(QStringLiteral("tea"));
        QCOMPARE(entries(box), (QStringList{"tea", "coffee", "cake", "Tea"}));
    }

    // With DropDownCount 8 and eight entries a ninth distinct text pushes the oldest out; the text
    // typed into the box stays, also when the entry dropped was the current one.
    void limit() {
        TRVComboBox box;
        for (int i = 1; i <= 8; ++i)
            box.AddValue(QString::number(i));
        QCOMPARE(box.count(), 8);
        box.setCurrentIndex(7); // "1", the oldest
        box.setEditText(QStringLiteral("9"));
        box.AddValue(QStringLiteral("9"));
        QCOMPARE(entries(box), (QStringList{"9", "8", "7", "6", "5", "4", "3", "2"}));
        QCOMPARE(box.currentText(), QStringLiteral("9"));
        box.SetDropDownCount(0); // no limit
        box.AddValue(QStringLiteral("10"));
        QCOMPARE(box.count(), 9);
    }

    // The text the user typed stays when nothing was removed.
    void keepsTypedText() {
        TRVComboBox box;
        box.AddValue(QStringLiteral("old"));
        box.lineEdit()->setText(QStringLiteral("new search"));
        box.AddValue(QStringLiteral("new search"));
        QCOMPARE(box.currentText(), QStringLiteral("new search"));
        QCOMPARE(entries(box), (QStringList{"new search", "old"}));
        // Enter in the box adds nothing by itself.
        box.lineEdit()->setText(QStringLiteral("unlisted"));
        QTest::keyClick(box.lineEdit(), Qt::Key_Return);
        QCOMPARE(box.count(), 2);
    }

    // Exact, case-sensitive selection; no match changes nothing.
    void setValue_data() {
        QTest::addColumn<bool>("editable");
        QTest::newRow("editable") << true;
        QTest::newRow("fixed list") << false;
    }
    void setValue() {
        QFETCH(bool, editable);
        TRVComboBox box;
        box.setEditable(editable);
        box.addItems({"COM1", "COM2", "/dev/ttyUSB0"});
        box.setCurrentIndex(0);
        box.SetValue(QStringLiteral("COM2"));
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(box.currentText(), QStringLiteral("COM2"));
        box.SetValue(QStringLiteral("com1"));
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(box.currentText(), QStringLiteral("COM2"));
        box.SetValue(QStringLiteral("COM9"));
        QCOMPARE(box.currentIndex(), 1);
        box.SetValue(QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(box.currentText(), QStringLiteral("/dev/ttyUSB0"));
    }

    // A fixed list shows the moved entry.
    void addValueFixedList() {
        TRVComboBox box;
        box.setEditable(false);
        box.addItems({"a", "b", "c"});
        box.setCurrentIndex(2);
        box.AddValue(QStringLiteral("b"));
        QCOMPARE(entries(box), (QStringList{"b", "a", "c"}));
        QCOMPARE(box.currentText(), QStringLiteral("b"));
        box.AddValue(QStringLiteral("d"));
        QCOMPARE(box.currentText(), QStringLiteral("b"));
    }
};

QTEST_MAIN(TestRVComboBox)
#include "tst_rvcombobox.moc"
