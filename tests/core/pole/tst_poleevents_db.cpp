// The customer display's event and message rows as read from the database.

#include "core/db/Sql.h"
#include "core/pole/PoleMessage.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace POSUtils;

class TestPoleEventsDb : public QObject {
    Q_OBJECT
private slots:
    void loadsEventAndMessagesInRowOrder();
};

// Stores one used event and one unused event, with two messages on the used one, then reads each
// back by code.
void TestPoleEventsDb::loadsEventAndMessagesInRowOrder() {
    TestSupport::TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    Db::Database& db = copy.db();
    // The id returned by the insert ties both messages to the used event.
    const int used =
        Db::Sql::insertReturning(
            db, QStringLiteral("insert into PoleEvent (code, useevent) values (?, '1') returning poleeventid"),
            {QStringLiteral("TestUsed")}, QStringLiteral("POLEEVENTID"))
            .toInt();
    Db::Sql::exec(db, QStringLiteral("insert into PoleEvent (code, useevent) values (?, '0')"),
                  {QStringLiteral("TestOff")});
    Db::Sql::exec(
        db,
        QStringLiteral(
            "insert into PoleMsg (poleeventid, ptext, cursorrow, cursorcolumn, blink) values (?, ?, ?, ?, ?)"),
        {used, QStringLiteral("first"), 1, 2, QStringLiteral("1")});
    // The second message has no text and no row, and a blink of "0". It loads as an empty Text, a
    // null CursorRow and Blink false.
    Db::Sql::exec(
        db,
        QStringLiteral(
            "insert into PoleMsg (poleeventid, ptext, cursorrow, cursorcolumn, blink) values (?, ?, ?, ?, ?)"),
        {used, QVariant(), QVariant(), 4, QStringLiteral("0")});

    // The messages come back in the order they were inserted.
    const PoleEventRows rows = LoadPoleEvent(db, QStringLiteral("TestUsed"));
    QVERIFY(rows.Found);
    QVERIFY(rows.Used);
    QCOMPARE(rows.Messages.size(), 2);
    QCOMPARE(rows.Messages[0].Text, QStringLiteral("first"));
    QCOMPARE(rows.Messages[0].CursorRow.toInt(), 1);
    QCOMPARE(rows.Messages[0].CursorColumn.toInt(), 2);
    QVERIFY(rows.Messages[0].Blink);
    QCOMPARE(rows.Messages[1].Text, QString());
    QVERIFY(rows.Messages[1].CursorRow.isNull());
    QVERIFY(!rows.Messages[1].Blink);

    const PoleEventRows off = LoadPoleEvent(db, QStringLiteral("TestOff"));
    QVERIFY(off.Found);
    QVERIFY(!off.Used);
    // A code with no row gives Found false.
    QVERIFY(!LoadPoleEvent(db, QStringLiteral("NoSuchEvent")).Found);
}

QTEST_GUILESS_MAIN(TestPoleEventsDb)
#include "tst_poleevents_db.moc"
