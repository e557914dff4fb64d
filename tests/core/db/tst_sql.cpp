/*
 * Runs statements against real database copies to check the Db layer: parameter binding, value
 * conversion, error messages, transaction scopes, the RunInTransaction helpers and script running.
 * Each test makes its own TestSupport::TemplateCopy and checks ok() first, so tables and rows
 * created in one test are not seen by another. Transaction scopes nest on one Database, and
 * several tests end by checking that transactionDepth() is back to zero, which a scope left open
 * would break. The last two tests open files directly: one that is not a database, and one held by
 * another process.
 */
#include "core/db/RunInTransaction.h"
#include "core/db/ScriptRunner.h"
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QSqlRecord>
#include <QtTest>

using namespace Db;

class TestSql : public QObject {
    Q_OBJECT
private slots:
    void decimalsRoundTripExactly_data() {
        QTest::addColumn<QString>("text");
        // Values like 2.675 and 1.0005 have no exact double form. The list also covers a negative,
        // a zero and the largest magnitude tried.
        for (const char* v : {"1.0005", "2.675", "-0.0001", "99999999.9999", "0", "-12345.6789"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }
    void decimalsRoundTripExactly() {
        QFETCH(QString, text);
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // The value is bound as a double, and the key read back through RETURNING is used to fetch
        // the same row.
        const QVariant key = Sql::insertReturning(
            t.db(), QStringLiteral("INSERT INTO CADEPOSIT (AMOUNT) VALUES (?) RETURNING CADEPOSITID"),
            {text.toDouble()}, QStringLiteral("CADEPOSITID"));
        const QVariant back =
            Sql::value(t.db(), QStringLiteral("SELECT AMOUNT FROM CADEPOSIT WHERE CADEPOSITID = ?"), {key});
        // DecimalValue turns the returned variant into a number. The checks after it compare the
        // stored value read through a cast to text and through the variant's own text.
        QCOMPARE(DecimalValue(back), text.toDouble());
        // The exact text the database holds, not a double's neighbour.
        const QVariant asText = Sql::value(
            t.db(), QStringLiteral("SELECT CAST(AMOUNT AS VARCHAR(30)) FROM CADEPOSIT WHERE CADEPOSITID = ?"), {key});
        QCOMPARE(asText.toString().toDouble(), text.toDouble());
        QCOMPARE(back.toString().toDouble(), text.toDouble());
    }

    void insertReturningReadsTheTriggerKey() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Two inserts in a row must yield consecutive keys, so the key comes from a counter
        // stepping by one. A positive first key rules out a zero or null returned value.
        const int a =
            Sql::insertReturning(t.db(), QStringLiteral("INSERT INTO INVCAT (NAME) VALUES (?) RETURNING INVCATID"),
                                 {QStringLiteral("one")}, QStringLiteral("INVCATID"))
                .toInt();
        const int b =
            Sql::insertReturning(t.db(), QStringLiteral("INSERT INTO INVCAT (NAME) VALUES (?) RETURNING INVCATID"),
                                 {QStringLiteral("two")}, QStringLiteral("INVCATID"))
                .toInt();
        QVERIFY(a > 0);
        QCOMPARE(b, a + 1);
        // Auto-commit: a second connection sees both rows.
        Database other;
        QVERIFY(other.open(ParseLocation(t.path())));
        QCOMPARE(
            Sql::value(other, QStringLiteral("SELECT COUNT(*) FROM INVCAT WHERE INVCATID IN (?, ?)"), {a, b}).toInt(),
            2);
    }

    void fixedLengthTextComesBackWithoutPadding() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QSqlQuery q =
            Sql::select(t.db(), QStringLiteral("SELECT CAST('1' AS CHAR(1)) AS F, CAST('ab' AS CHAR(5)) AS G, "
                                               "CAST('x ' AS VARCHAR(5)) AS H FROM RDB$DATABASE"));
        QVERIFY(q.next());
        // CHAR values come back with their padding removed, so the CHAR(5) 'ab' reads as "ab". The
        // lookup by "g" finds the column aliased G, so field names match without regard to case.
        QCOMPARE(FieldValue(q, 0).toString(), QStringLiteral("1"));
        QCOMPARE(FieldValue(q, QStringLiteral("g")).toString(), QStringLiteral("ab"));
        QCOMPARE(FieldValue(q, 2).toString(), QStringLiteral("x ")); // varchar keeps its blanks
        // Sql::value is expected to strip padding the same way, giving exactly "1" for the admin
        // worker's ISADMIN.
        QCOMPARE(Sql::value(t.db(), QStringLiteral("SELECT ISADMIN FROM WORKER WHERE LOGIN = 'admin'")).toString(),
                 QStringLiteral("1"));
    }

    void userTextStaysAValue() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Pasted into the SQL, this text would close the literal and append a DELETE. Bound
        // through the :name parameter, it must be stored as it is.
        const QString nasty = QStringLiteral("x'); DELETE FROM WORKER; --");
        Sql::exec(t.db(), QStringLiteral("INSERT INTO INVCAT (NAME) VALUES (:name)"),
                  {{QStringLiteral("name"), nasty}});
        // Reading it back through a positional parameter finds the row. The WORKER count still
        // above zero shows that no second statement ran.
        QCOMPARE(Sql::value(t.db(), QStringLiteral("SELECT NAME FROM INVCAT WHERE NAME = ?"), {nasty}).toString(),
                 nasty);
        QVERIFY(Sql::value(t.db(), QStringLiteral("SELECT COUNT(*) FROM WORKER")).toInt() > 0);
    }

    void errorsCarryTheDatabaseMessage() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        try {
            // Sql::exec reports a failure by throwing SqlError, so QFAIL is reached only if
            // nothing is thrown.
            Sql::exec(t.db(), QStringLiteral("INSERT INTO NO_SUCH_TABLE (X) VALUES (1)"));
            QFAIL("no error");
        } catch (const SqlError& e) {
            // The message must carry the engine's text naming the table, not just a generic
            // failure.
            QVERIFY2(e.message().contains(QLatin1String("NO_SUCH_TABLE")), qPrintable(e.message()));
        }
    }

    void transactionRollsBackWhatWasNotCommitted() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString count = QStringLiteral("SELECT COUNT(*) FROM INVCAT");
        const int before = Sql::value(t.db(), count).toInt();
        {
            // A Transaction that reaches the end of its block without commit() undoes the insert.
            Transaction tx(t.db());
            Sql::exec(t.db(), QStringLiteral("INSERT INTO INVCAT (NAME) VALUES ('a')"));
        }
        QCOMPARE(Sql::value(t.db(), count).toInt(), before);
        try {
            // The second statement throws before commit() is reached, and unwinding the
            // Transaction rolls back the first insert too.
            Transaction tx(t.db());
            Sql::exec(t.db(), QStringLiteral("INSERT INTO INVCAT (NAME) VALUES ('a')"));
            Sql::exec(t.db(), QStringLiteral("INSERT INTO NO_SUCH_TABLE (X) VALUES (1)"));
            tx.commit();
        } catch (const SqlError&) {}
        QCOMPARE(Sql::value(t.db(), count).toInt(), before);
        {
            Transaction tx(t.db());
            Sql::exec(t.db(), QStringLiteral("INSERT INTO INVCAT (NAME) VALUES ('a')"));
            // Only an explicit commit() that returns true keeps the row, so the count rises by
            // exactly one.
            QVERIFY(tx.commit());
        }
        QCOMPARE(Sql::value(t.db(), count).toInt(), before + 1);
    }

    void nestedScopeJoinsAndItsFailureDoomsTheOuter() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString count = QStringLiteral("SELECT COUNT(*) FROM INVCAT");
        const int before = Sql::value(t.db(), count).toInt();
        {
            Transaction outer(t.db());
            Sql::exec(t.db(), QStringLiteral("INSERT INTO INVCAT (NAME) VALUES ('outer')"));
            {
                // A scope opened while another is open on the same Database joins it instead of
                // starting its own, so isOutermost() is false.
                Transaction inner(t.db());
                QVERIFY(!inner.isOutermost());
                Sql::exec(t.db(), QStringLiteral("INSERT INTO INVCAT (NAME) VALUES ('inner')"));
                // The inner commit succeeds, and both rows are counted only after the outer commit
                // also succeeds, giving before + 2.
                QVERIFY(inner.commit());
            }
            QVERIFY(outer.commit());
        }
        QCOMPARE(Sql::value(t.db(), count).toInt(), before + 2);
        {
            Transaction outer(t.db());
            Sql::exec(t.db(), QStringLiteral("INSERT INTO INVCAT (NAME) VALUES ('outer')"));
            {
                Transaction inner(t.db());
                Sql::exec(t.db(), QStringLiteral("INSERT INTO INVCAT (NAME) VALUES ('inner')"));
            } // left without commit
            // The inner scope ended without commit, so the outer commit must refuse, fill the
            // error text and drop both of this block's inserts. The count stays at before + 2.
            QString error;
            QVERIFY(!outer.commit(&error));
            QVERIFY(!error.isEmpty());
        }
        QCOMPARE(Sql::value(t.db(), count).toInt(), before + 2);
        // Depth zero after both blocks shows that every scope, joined or not, was closed.
        QCOMPARE(t.db().transactionDepth(), 0);
    }

    // The one helper of business operations: all or nothing, the database's message shown, a stop silent.
    void runInTransactionKeepsAllOrNothing() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // While prompt exists, the error messages the helpers would show are recorded in
        // prompt.errors.
        TestSupport::RecordingPrompt prompt;
        const QString count = QStringLiteral("SELECT COUNT(*) FROM INVCAT");
        const auto insert = [&] { Sql::exec(t.db(), QStringLiteral("INSERT INTO INVCAT (NAME) VALUES ('a')")); };
        const int before = Sql::value(t.db(), count).toInt();

        // On success the helper returns true and keeps both inserts.
        QVERIFY(RunInTransaction(t.db(), QStringLiteral("Title"), [&] {
            insert();
            insert();
        }));
        QCOMPARE(Sql::value(t.db(), count).toInt(), before + 2);

        // On a SqlError the helper rolls back and returns false. It shows one message: the text
        // passed as its last argument, a line break, then the database's message.
        const bool failed = RunInTransaction(
            t.db(), QStringLiteral("Title"),
            [&] {
                insert();
                Sql::exec(t.db(), QStringLiteral("INSERT INTO NO_SUCH_TABLE (X) VALUES (1)"));
            },
            QStringLiteral("Not saved."));
        QVERIFY(!failed);
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY2(prompt.errors[0].startsWith(QStringLiteral("Not saved.\n")), qPrintable(prompt.errors[0]));
        QVERIFY2(prompt.errors[0].contains(QStringLiteral("NO_SUCH_TABLE")), qPrintable(prompt.errors[0]));

        QString error;
        // A body that returns false stops without an error. The insert is rolled back, the error
        // text stays empty and no message is shown, so prompt.errors still holds one entry.
        QVERIFY(!TryInTransaction(
            t.db(),
            [&] {
                insert();
                return false;
            },
            &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(Sql::value(t.db(), count).toInt(), before + 2);

        // Inside an open scope it joins: its failure dooms the outer commit.
        {
            Transaction outer(t.db());
            insert();
            // Inside the open outer scope, TryInTransaction joins it. The thrown SqlError's text
            // comes back in error, and the outer commit then fails, undoing the outer insert as
            // well.
            QVERIFY(!TryInTransaction(
                t.db(), [&] { throw SqlError(QStringLiteral("inner")); }, &error));
            QCOMPARE(error, QStringLiteral("inner"));
            QVERIFY(!outer.commit());
        }
        QCOMPARE(Sql::value(t.db(), count).toInt(), before + 2);
        QCOMPARE(t.db().transactionDepth(), 0);
    }

    void scriptCommitsEachStatementAndStopsAtTheFirstFailure() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // RunScript runs here in its default mode. The second statement needs the CREATE before it
        // to be in effect already.
        const ScriptResult r =
            RunScript(t.db(), QStringLiteral("CREATE TABLE T_A (X INTEGER);\n"
                                             "INSERT INTO T_A (X) VALUES (1);\n" // uses the table created just before
                                             "INSERT INTO T_MISSING (X) VALUES (1);\n"
                                             "INSERT INTO T_A (X) VALUES (2);\n"));
        // The third statement fails, so ok is false, executed counts the two statements run before
        // it, and the fourth is never tried. The one row left in T_A shows the earlier work was
        // committed rather than rolled back.
        QVERIFY(!r.ok);
        QCOMPARE(r.executed, 2);
        QVERIFY(r.error.contains(QLatin1String("T_MISSING")));
        QCOMPARE(Sql::value(t.db(), QStringLiteral("SELECT COUNT(*) FROM T_A")).toInt(), 1);
    }

    // Grouped commits end where one commit per statement ends: the same objects and rows, the same count
    // of statements run, the same first failure.
    void groupedScriptEndsAsEachStatementDoes_data() {
        // Each row is run once in each commit mode, and the two results are compared in
        // groupedScriptEndsAsEachStatementDoes.
        QTest::addColumn<QString>("script");
        // A trigger or a default made just before a data statement must already act on it.
        QTest::newRow("trigger then insert")
            << QStringLiteral("CREATE TABLE T_A (X INTEGER, Y INTEGER);\n"
                              "SET TERM ^ ;\n"
                              "CREATE TRIGGER T_A_BI FOR T_A BEFORE INSERT AS BEGIN NEW.Y = NEW.X * 2; END^\n"
                              "SET TERM ; ^\n"
                              "INSERT INTO T_A (X) VALUES (1);\n"
                              "INSERT INTO T_A (X) VALUES (2);\n");
        // The UPDATE touches whichever rows still have no Y, so its result depends on which
        // inserts saw the new default.
        QTest::newRow("new column's default") << QStringLiteral("CREATE TABLE T_A (X INTEGER);\n"
                                                                "INSERT INTO T_A (X) VALUES (1);\n"
                                                                "ALTER TABLE T_A ADD Y INTEGER DEFAULT 7;\n"
                                                                "INSERT INTO T_A (X) VALUES (2);\n"
                                                                "UPDATE T_A SET Y = 5 WHERE Y IS NULL;\n");
        QTest::newRow("view over a table of the same run")
            << QStringLiteral("CREATE TABLE T_A (X INTEGER);\n"
                              "CREATE VIEW T_V (X) AS SELECT X FROM T_A;\n"
                              "CREATE TABLE T_B (X INTEGER);\n"
                              "INSERT INTO T_A (X) VALUES (3);\n");
        // The index names a table that never exists, so both modes must stop at the third
        // statement and leave T_C uncreated.
        QTest::newRow("failure amid definitions") << QStringLiteral("CREATE TABLE T_A (X INTEGER);\n"
                                                                    "CREATE TABLE T_B (X INTEGER);\n"
                                                                    "CREATE INDEX T_I ON T_MISSING (X);\n"
                                                                    "CREATE TABLE T_C (X INTEGER);\n");
        // The engine builds the index, and finds the duplicate, only at the commit.
        QTest::newRow("failure at the commit") << QStringLiteral("CREATE TABLE T_A (X INTEGER);\n"
                                                                 "INSERT INTO T_A (X) VALUES (1);\n"
                                                                 "INSERT INTO T_A (X) VALUES (1);\n"
                                                                 "CREATE TABLE T_B (X INTEGER);\n"
                                                                 "CREATE UNIQUE INDEX T_U ON T_A (X);\n"
                                                                 "CREATE TABLE T_C (X INTEGER);\n");
    }
    void groupedScriptEndsAsEachStatementDoes() {
        QFETCH(QString, script);
        // Our objects with their rows, one line each.
        const auto outcome = [](Database& db) {
            QStringList lines;
            QSqlQuery objects = Sql::select(
                db, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
                                   "STARTING WITH 'T_' UNION ALL SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
                                   "WHERE RDB$INDEX_NAME STARTING WITH 'T_' ORDER BY 1"));
            while (objects.next())
                lines << objects.value(0).toString();
            // The loop runs over a copy because lines grows inside it. T_I and T_U are skipped
            // since they are indices, with no rows to select.
            for (const QString& name : QStringList(lines)) {
                if (name == QLatin1String("T_I") || name == QLatin1String("T_U"))
                    continue;
                QSqlQuery rows = Sql::select(db, QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(name));
                while (rows.next()) {
                    QStringList values;
                    for (int i = 0; i < rows.record().count(); ++i)
                        values << (rows.isNull(i) ? QStringLiteral("null") : rows.value(i).toString());
                    lines << name + QLatin1Char(':') + values.join(QLatin1Char(','));
                }
            }
            return lines;
        };
        TestSupport::TemplateCopy each;
        TestSupport::TemplateCopy grouped;
        QVERIFY2(each.ok() && grouped.ok(), qPrintable(each.error() + grouped.error()));
        // The same script runs on two separate copies, one per mode, so neither run sees the
        // other's objects.
        const ScriptResult e = RunScript(each.db(), script, ScriptCommits::EachStatement);
        const ScriptResult g = RunScript(grouped.db(), script, ScriptCommits::Grouped);
        QCOMPARE(g.ok, e.ok);
        QCOMPARE(g.executed, e.executed);
        QCOMPARE(g.error, e.error);
        QCOMPARE(g.failedStatement, e.failedStatement);
        const QStringList expected = outcome(each.db());
        // More than one line guards against both copies ending with nothing or a single object,
        // where the comparison would prove little.
        QVERIFY(expected.size() > 1);
        QCOMPARE(outcome(grouped.db()), expected);
        // Grouped mode must close its own transactions even after a failure.
        QCOMPARE(grouped.db().transactionDepth(), 0);
    }

    void openRefusesWhatIsNotADatabase() {
        QTemporaryDir dir;
        // A file of 4096 filler bytes that has a database file name but not a database's content.
        const QString junk = dir.filePath(QStringLiteral("junk.fdb"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        Database db;
        QString error;
        // Open must refuse with a message naming the cause. The size check after it shows the file
        // was left as it was.
        QVERIFY(!db.open(ParseLocation(junk), {}, &error));
        QVERIFY(error.contains(QLatin1String("not a Firebird database")));
        QCOMPARE(QFileInfo(junk).size(), 4096);
        // A path that does not exist is refused, and no file is created there as a side effect.
        QVERIFY(!db.open(ParseLocation(dir.filePath(QStringLiteral("missing.fdb"))), {}, &error));
        QVERIFY(error.contains(QLatin1String("does not exist")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing.fdb"))));
    }

    void lockedDatabaseGivesTheEngineMessage() {
        QTemporaryDir dir;
        // The returned path is empty when copying failed.
        const QString path = TestSupport::CopyTemplate(dir);
        QVERIFY(!path.isEmpty());
        // Another process's engine holds the file; this one must be refused with the engine's text.
        QProcess holder;
        // isql-fb opens the copy as SYSDBA and keeps it open while it waits for more input on its
        // standard input.
        holder.start(QStringLiteral("isql-fb"),
                     {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), path});
        QVERIFY(holder.waitForStarted());
        holder.write("select count(*) from worker;\n");
        // Waiting for the query's output, up to 30 seconds, makes sure the tool is attached before
        // this process tries to open the file.
        QVERIFY(holder.waitForReadyRead(30000));
        Database db;
        QString error;
        QVERIFY(!db.open(ParseLocation(path), {}, &error));
        // The refusal must pass on the engine's own message, which mentions the lock.
        QVERIFY2(error.contains(QLatin1String("lock")), qPrintable(error));
        // Quitting and closing standard input lets the tool exit and release the file, after which
        // the same open must succeed.
        holder.write("quit;\n");
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
        QVERIFY2(db.open(ParseLocation(path), {}, &error), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestSql)
#include "tst_sql.moc"
