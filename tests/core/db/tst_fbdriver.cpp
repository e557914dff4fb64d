/*
 * Exercises the Firebird driver through Qt's SQL classes and the Db layer (Sql, Statement,
 * Transaction), using the database held by a TestSupport::TemplateCopy. It covers values of each
 * column type written and read back, NULLs, the precision policy, large blobs, prepared reuse,
 * RETURNING, row counts, transactions, cursors, errors, lost connections, metadata and the
 * FbValues scaled-number helpers. initTestCase registers the driver, opens the database and
 * creates T_TYPES and T_NAMES once; most slots share that connection and open extra connections
 * where two sessions are needed. Rows accumulate across slots, so each T_TYPES insert takes a
 * fresh ID from m_nextId, and slots needing known T_NAMES content delete it first. scrollingQuery
 * relies on the three rows left by transactionEndsOpenCursors, since Qt Test runs slots in
 * declaration order.
 */
#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "core/db/driver/FbDriver.h"
#include "core/db/driver/FbError.h"
#include "core/db/driver/FbValues.h"
#include "support/FirebirdServer.h"
#include "support/TestDb.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QSqlResult>
#include <QtTest>

#include <memory>

using namespace Db;

namespace {

// One table with a column per supported type. Its data columns appear in kColumns in the same
// order, and nullsComeBackTypedAndBindAsNull matches its expected type list against that order.
const char* const kTypesTable =
    "CREATE TABLE T_TYPES (ID INTEGER NOT NULL PRIMARY KEY, C_SMALL SMALLINT, C_INT INTEGER, C_BIG BIGINT, "
    "C_DEC DECIMAL(18,4), C_NUM NUMERIC(9,2), C_SNUM NUMERIC(4,1), C_FLOAT FLOAT, C_DOUBLE DOUBLE PRECISION, "
    "C_CHAR CHAR(5), C_VARCHAR VARCHAR(50), C_DATE DATE, C_TIME TIME, C_TS TIMESTAMP, "
    "C_TEXT BLOB SUB_TYPE 1, C_BIN BLOB SUB_TYPE 0, C_BOOL BOOLEAN, C_OCTETS VARCHAR(8) CHARACTER SET OCTETS)";

// Data columns of T_TYPES, without ID. metadata expects the table's record to have exactly these
// plus ID.
const QStringList kColumns{"C_SMALL", "C_INT",    "C_BIG",  "C_DEC",     "C_NUM",   "C_SNUM",
                           "C_FLOAT", "C_DOUBLE", "C_CHAR", "C_VARCHAR", "C_DATE",  "C_TIME",
                           "C_TS",    "C_TEXT",   "C_BIN",  "C_BOOL",    "C_OCTETS"};

// Shorthand for the QVERIFY2 messages, so a failed exec prints the driver's error text.
QString lastErrorText(const QSqlQuery& q) { return q.lastError().text(); }

} // namespace

// Each private slot is a test case; a slot ending in _data supplies the rows for the slot of the
// same name without the suffix.
class TestFbDriver : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_t;
    // Next free T_TYPES primary key. Each test that writes T_TYPES takes one, including failed
    // inserts, so rows from different tests or data rows never collide on ID.
    int m_nextId = 1;

    // The shared connection opened in initTestCase; valid only after it and until cleanupTestCase.
    Database& db() { return m_t->db(); }

    // Stores value in column of a new row and reads it back through the layer (high precision).
    QVariant roundTrip(const QString& column, const QVariant& value) {
        // A fresh ID per call lets the SELECT find exactly this value, even though earlier rows
        // stay in the table.
        const int id = m_nextId++;
        // The column name is spliced into the text because only values can be bound; the ID and
        // value travel as positional parameters.
        Sql::exec(db(), QStringLiteral("INSERT INTO T_TYPES (ID, %1) VALUES (?, ?)").arg(column), {id, value});
        // Sql::value returns the first column of the first row, so the result is the stored value
        // as the layer's reader types it.
        return Sql::value(db(), QStringLiteral("SELECT %1 FROM T_TYPES WHERE ID = ?").arg(column), {id});
    }

private slots:
    void initTestCase() {
        // Must come before the connection is opened, otherwise the driver name it registers would
        // be unknown.
        RegisterFirebirdDriver();
        m_t = std::make_unique<TestSupport::TemplateCopy>();
        // Everything after this needs a working connection; on failure the message carries the
        // setup error.
        QVERIFY2(m_t->ok(), qPrintable(m_t->error()));
        // Confirms the connection uses the registered driver rather than one of Qt's stock
        // drivers.
        QCOMPARE(db().handle().driverName(), QStringLiteral("VELMOR_FB"));
        // Created once for the whole run; later slots only insert, update and delete.
        Sql::exec(db(), QString::fromLatin1(kTypesTable));
        Sql::exec(db(), QStringLiteral("CREATE TABLE T_NAMES (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))"));
    }
    void cleanupTestCase() { m_t.reset(); }

    void valuesRoundTrip_data() {
        // Rows give the target column, the value bound on insert and the value expected on read,
        // including its variant type.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QVariant>("out");
        // Mixes several scripts and a character outside the basic multilingual plane, so surrogate
        // pairs must survive the round trip.
        const QString unicode = QStringLiteral("Ωmega 日本語 🙂 ä");
        QTest::newRow("smallint") << "C_SMALL" << QVariant(-32768) << QVariant(-32768);
        QTest::newRow("integer") << "C_INT" << QVariant(2147483647) << QVariant(2147483647);
        QTest::newRow("bigint") << "C_BIG" << QVariant(Q_INT64_C(9223372036854775807))
                                << QVariant(Q_INT64_C(9223372036854775807));
        // Decimals come back as exact text; doubles are stored at their shortest decimal form.
        QTest::newRow("dec 1.0005") << "C_DEC" << QVariant(1.0005) << QVariant(QStringLiteral("1.0005"));
        // A double is first taken at its shortest decimal form "2.675" and then padded to the
        // column's four decimals, giving "2.6750".
        QTest::newRow("dec 2.675") << "C_DEC" << QVariant(2.675) << QVariant(QStringLiteral("2.6750"));
        QTest::newRow("dec -0.0001") << "C_DEC" << QVariant(-0.0001) << QVariant(QStringLiteral("-0.0001"));
        QTest::newRow("dec max") << "C_DEC" << QVariant(99999999.9999) << QVariant(QStringLiteral("99999999.9999"));
        // Half-even rounding at four decimals: 0.00025 is 2.5 units of the last place and rounds
        // down to the even 2, giving "0.0002".
        QTest::newRow("dec half even down") << "C_DEC" << QVariant(0.00025) << QVariant(QStringLiteral("0.0002"));
        // 0.00015 is 1.5 units and rounds up to the even 2, so both half cases end at "0.0002".
        QTest::newRow("dec half even up") << "C_DEC" << QVariant(0.00015) << QVariant(QStringLiteral("0.0002"));
        QTest::newRow("dec int") << "C_DEC" << QVariant(7) << QVariant(QStringLiteral("7.0000"));
        // Eighteen significant digits are more than a double keeps, so text input must be scaled
        // directly to stay exact.
        QTest::newRow("dec text beyond double") << "C_DEC" << QVariant(QStringLiteral("12345678901234.5678"))
                                                << QVariant(QStringLiteral("12345678901234.5678"));
        // Text is rounded half-even as well: -10000.5 units of the fourth place become -10000,
        // giving "-1.0000".
        QTest::newRow("dec text half even")
            << "C_DEC" << QVariant(QStringLiteral("-1.00005")) << QVariant(QStringLiteral("-1.0000"));
        // At two decimals 2.675 is 267.5 units, rounded to the even 268, giving "2.68".
        QTest::newRow("num 2.675 at 2") << "C_NUM" << QVariant(2.675) << QVariant(QStringLiteral("2.68"));
        // 2.665 is 266.5 units, rounded to the even 266, giving "2.66".
        QTest::newRow("num 2.665 at 2") << "C_NUM" << QVariant(2.665) << QVariant(QStringLiteral("2.66"));
        // NUMERIC(4,1) uses a small integer store; -123.4 is -1234 units and still fits.
        QTest::newRow("numeric in smallint") << "C_SNUM" << QVariant(-123.4) << QVariant(QStringLiteral("-123.4"));
        QTest::newRow("float") << "C_FLOAT" << QVariant(1.5) << QVariant(1.5);
        QTest::newRow("double") << "C_DOUBLE" << QVariant(0.1) << QVariant(0.1);
        // CHAR(5) pads on storage; reading back must drop the trailing pad blanks.
        QTest::newRow("char padded") << "C_CHAR" << QVariant(QStringLiteral("ab")) << QVariant(QStringLiteral("ab"));
        // Three characters in a five-character column; the padding is counted in characters, not
        // bytes.
        QTest::newRow("char unicode") << "C_CHAR" << QVariant(QStringLiteral("äö€")) << QVariant(QStringLiteral("äö€"));
        // Only trailing padding is removed; a leading blank is part of the value.
        QTest::newRow("char leading blank")
            << "C_CHAR" << QVariant(QStringLiteral(" a")) << QVariant(QStringLiteral(" a"));
        // VARCHAR is not padded, so its own trailing blanks must come back unchanged.
        QTest::newRow("varchar blanks kept")
            << "C_VARCHAR" << QVariant(QStringLiteral("x  ")) << QVariant(QStringLiteral("x  "));
        QTest::newRow("varchar unicode") << "C_VARCHAR" << QVariant(unicode) << QVariant(unicode);
        // An empty string must come back as an empty, non-null string; valuesRoundTrip checks
        // isNull separately.
        QTest::newRow("varchar empty") << "C_VARCHAR" << QVariant(QStringLiteral("")) << QVariant(QStringLiteral(""));
        QTest::newRow("date") << "C_DATE" << QVariant(QDate(2024, 2, 29)) << QVariant(QDate(2024, 2, 29));
        QTest::newRow("old date") << "C_DATE" << QVariant(QDate(1858, 11, 16)) << QVariant(QDate(1858, 11, 16));
        QTest::newRow("time ms") << "C_TIME" << QVariant(QTime(23, 59, 59, 999)) << QVariant(QTime(23, 59, 59, 999));
        QTest::newRow("timestamp") << "C_TS" << QVariant(QDateTime(QDate(2038, 1, 19), QTime(3, 14, 8, 7)))
                                   << QVariant(QDateTime(QDate(2038, 1, 19), QTime(3, 14, 8, 7)));
        QTest::newRow("text blob") << "C_TEXT" << QVariant(unicode) << QVariant(unicode);
        // The bytes include zeros and bytes above 0x7F, so a binary blob must not be treated as
        // text.
        QTest::newRow("binary blob") << "C_BIN" << QVariant(QByteArray("\0\1\xff\x80z", 5))
                                     << QVariant(QByteArray("\0\1\xff\x80z", 5));
        QTest::newRow("boolean true") << "C_BOOL" << QVariant(true) << QVariant(true);
        QTest::newRow("boolean false") << "C_BOOL" << QVariant(false) << QVariant(false);
        // A VARCHAR with CHARACTER SET OCTETS is read back as QByteArray, not QString, and
        // embedded zero bytes survive.
        QTest::newRow("octets") << "C_OCTETS" << QVariant(QByteArray("\0\xfe", 2)) << QVariant(QByteArray("\0\xfe", 2));
        // Values of another type than the parameter's.
        QTest::newRow("text to integer") << "C_INT" << QVariant(QStringLiteral("42")) << QVariant(42);
        QTest::newRow("integer to varchar") << "C_VARCHAR" << QVariant(42) << QVariant(QStringLiteral("42"));
        QTest::newRow("double to varchar") << "C_VARCHAR" << QVariant(2.5) << QVariant(QStringLiteral("2.5"));
        // A boolean bound to a text column is written as "1".
        QTest::newRow("flag to char") << "C_CHAR" << QVariant(true) << QVariant(QStringLiteral("1"));
        QTest::newRow("text to double") << "C_DOUBLE" << QVariant(QStringLiteral("3.25")) << QVariant(3.25);
        QTest::newRow("text to date") << "C_DATE" << QVariant(QStringLiteral("2024-01-05"))
                                      << QVariant(QDate(2024, 1, 5));
        // A date bound to a timestamp column reads back at midnight of that day.
        QTest::newRow("date to timestamp")
            << "C_TS" << QVariant(QDate(2024, 1, 5)) << QVariant(QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
        QTest::newRow("text to boolean") << "C_BOOL" << QVariant(QStringLiteral("1")) << QVariant(true);
        QTest::newRow("integer to boolean") << "C_BOOL" << QVariant(0) << QVariant(false);
        // Text bound to a binary blob is stored as its encoded bytes, shown as the two-byte
        // expected array.
        QTest::newRow("text to binary blob")
            << "C_BIN" << QVariant(QStringLiteral("é")) << QVariant(QByteArray("\xc3\xa9"));
    }
    void valuesRoundTrip() {
        QFETCH(QString, column);
        QFETCH(QVariant, in);
        QFETCH(QVariant, out);
        const QVariant back = roundTrip(column, in);
        // Comparing type ids first matters because QVariant equality can convert, and "42" would
        // otherwise equal 42.
        QCOMPARE(back.typeId(), out.typeId());
        QCOMPARE(back, out);
        // Guards against a null variant that still compares equal to an empty value.
        QVERIFY(!back.isNull());
    }

    void nullsComeBackTypedAndBindAsNull() {
        // The row starts with only its ID, so every other column is NULL before the update.
        const int id = m_nextId++;
        Sql::exec(db(), QStringLiteral("INSERT INTO T_TYPES (ID) VALUES (?)"), {id});
        // Binding a null variant of any type stores SQL NULL.
        QStringList sets;
        QVariantList values;
        for (const QString& c : kColumns) {
            sets << c + QStringLiteral(" = ?");
            // Every parameter gets a null QString variant, even for numeric, date and blob
            // columns, so the driver must bind NULL whatever the parameter's type.
            values << QVariant(QMetaType(QMetaType::QString));
        }
        // The ID goes last to match the trailing WHERE ID = ? after all SET terms.
        values << id;
        Sql::exec(db(), QStringLiteral("UPDATE T_TYPES SET %1 WHERE ID = ?").arg(sets.join(QLatin1String(", "))),
                  Params::fromList(values));
        // Checked with IS NULL in SQL, independent of how the driver reports NULLs when reading.
        QCOMPARE(Sql::value(db(),
                            QStringLiteral("SELECT COUNT(*) FROM T_TYPES WHERE ID = ? AND C_INT IS NULL AND "
                                           "C_VARCHAR IS NULL AND C_TEXT IS NULL AND C_BOOL IS NULL"),
                            {id})
                     .toInt(),
                 1);
        // Reads all data columns in kColumns order, so index i lines up with expected[i].
        QSqlQuery q =
            Sql::select(db(), QStringLiteral("SELECT %1 FROM T_TYPES WHERE ID = ?").arg(kColumns.join(',')), {id});
        QVERIFY(q.next());
        // Type of the null variant each column yields: the three scaled columns (DECIMAL and both
        // NUMERICs) and the text blob give QString, binary blob and octets give QByteArray.
        const QList<int> expected{QMetaType::Int,       QMetaType::Int,     QMetaType::LongLong,   QMetaType::QString,
                                  QMetaType::QString,   QMetaType::QString, QMetaType::Double,     QMetaType::Double,
                                  QMetaType::QString,   QMetaType::QString, QMetaType::QDate,      QMetaType::QTime,
                                  QMetaType::QDateTime, QMetaType::QString, QMetaType::QByteArray, QMetaType::Bool,
                                  QMetaType::QByteArray};
        for (int i = 0; i < kColumns.size(); ++i) {
            QVERIFY2(q.isNull(i), qPrintable(kColumns[i]));
            QCOMPARE(q.value(i).typeId(), expected[i]);
            // Scaled numbers are double columns to their readers; their values come as exact text.
            const bool scaled = i >= 3 && i <= 5;
            // For indexes 3 to 5 the record reports Double while the value's type id is QString;
            // every other column reports the same type both ways.
            QCOMPARE(q.record().field(i).metaType().id(), scaled ? int(QMetaType::Double) : expected[i]);
        }
    }

    void decimalsAsDoublesInLowPrecision() {
        const int id = m_nextId++;
        Sql::exec(db(), QStringLiteral("INSERT INTO T_TYPES (ID, C_DEC, C_NUM) VALUES (?, ?, ?)"),
                  {id, QStringLiteral("2.675"), QStringLiteral("-0.01")});
        QSqlQuery q(db().handle());
        // With LowPrecisionDouble the scaled columns come as Double instead of the exact QString
        // the default gives.
        q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        QVERIFY(q.prepare(QStringLiteral("SELECT C_DEC, C_NUM FROM T_TYPES WHERE ID = ?")));
        q.addBindValue(id);
        QVERIFY2(q.exec(), qPrintable(lastErrorText(q)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).typeId(), QMetaType::Double);
        // The stored 2.6750 converts to the same double as the literal 2.675.
        QCOMPARE(q.value(0).toDouble(), 2.675);
        QCOMPARE(q.value(1).toDouble(), -0.01);
    }

    void badValuesAreRefused_data() {
        // Each row holds a value that must make the insert throw SqlError.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("in");
        // 1e30 is far above what DECIMAL(18,4) holds.
        QTest::newRow("decimal overflow") << "C_DEC" << QVariant(1e30);
        QTest::newRow("not a number") << "C_DEC" << QVariant(std::nan(""));
        // Text that is not a number cannot be converted for an integer parameter.
        QTest::newRow("text to integer") << "C_INT" << QVariant(QStringLiteral("twelve"));
        // Six characters exceed CHAR(5).
        QTest::newRow("too long") << "C_CHAR" << QVariant(QStringLiteral("abcdef"));
        // 40000 is above the SMALLINT maximum of 32767.
        QTest::newRow("smallint range") << "C_SMALL" << QVariant(40000);
    }
    void badValuesAreRefused() {
        QFETCH(QString, column);
        QFETCH(QVariant, in);
        const int id = m_nextId++;
        QVERIFY_THROWS_EXCEPTION(
            SqlError,
            Sql::exec(db(), QStringLiteral("INSERT INTO T_TYPES (ID, %1) VALUES (?, ?)").arg(column), {id, in}));
        // The ID was taken but no row may exist under it, so the failed insert left nothing
        // behind.
        QCOMPARE(Sql::value(db(), QStringLiteral("SELECT COUNT(*) FROM T_TYPES WHERE ID = ?"), {id}).toInt(), 0);
    }

    void megabyteBlobs() {
        // Just over one mebibyte of bytes, so the blob is not an exact power-of-two size.
        QByteArray bytes(1024 * 1024 + 7, Qt::Uninitialized);
        // Every byte depends on its index, so a lost, repeated or shifted part would make the
        // comparison fail.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 7919) >> 3);
        QString text;
        // Appends numbered lines with non-ASCII characters until the string has at least 1024*1024
        // UTF-16 units.
        while (text.size() < 1024 * 1024)
            text += QStringLiteral("Zeile ÄÖÜ € %1\n").arg(text.size());
        const int id = m_nextId++;
        Sql::exec(db(), QStringLiteral("INSERT INTO T_TYPES (ID, C_BIN, C_TEXT) VALUES (?, ?, ?)"), {id, bytes, text});
        QSqlQuery q = Sql::select(
            db(), QStringLiteral("SELECT C_BIN, C_TEXT, OCTET_LENGTH(C_BIN) FROM T_TYPES WHERE ID = ?"), {id});
        QVERIFY(q.next());
        // OCTET_LENGTH is computed by the engine, proving the full length was stored, not just
        // what the reader returned.
        QCOMPARE(q.value(2).toLongLong(), bytes.size());
        // QVERIFY with == is used instead of QCOMPARE so a mismatch does not print a mebibyte of
        // data.
        QVERIFY(q.value(0).toByteArray() == bytes);
        QVERIFY(q.value(1).toString() == text);
    }

    void preparedOnceRunsWithNewValues() {
        Sql::exec(db(), QStringLiteral("DELETE FROM T_NAMES"));
        // The engine lists every prepared statement; preparing again would show a new statement id.
        Database monitor;
        QVERIFY(monitor.open(ParseLocation(m_t->path())));
        const int attachment = Sql::value(db(), QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toInt();
        // Lists the statement ids of that attachment whose SQL text contains the marker comment
        // added to the insert.
        auto statementIds = [&] {
            QList<qint64> ids;
            QSqlQuery m = Sql::select(monitor,
                                      QStringLiteral("SELECT MON$STATEMENT_ID FROM MON$STATEMENTS "
                                                     "WHERE MON$ATTACHMENT_ID = ? AND MON$SQL_TEXT CONTAINING ?"),
                                      {attachment, QStringLiteral("prepared-once")});
            while (m.next())
                ids << m.value(0).toLongLong();
            return ids;
        };
        {
            Transaction tx(db());
            Statement insert(db(),
                             QStringLiteral("INSERT INTO T_NAMES (ID, NAME) VALUES (:id, :name) -- prepared-once"));
            const QList<qint64> before = statementIds();
            // Constructing the Statement prepared it once, so exactly one matching statement
            // exists before any execution.
            QCOMPARE(before.size(), 1);
            // A thousand executions with new values inside one transaction; each exec takes named
            // parameters.
            for (int i = 1; i <= 1000; ++i)
                insert.exec({{QStringLiteral("id"), i}, {QStringLiteral("name"), QStringLiteral("n%1").arg(i)}});
            // Unchanged ids prove the executions reused the prepared statement instead of
            // preparing it again.
            QCOMPARE(statementIds(), before);
            // rowsAffected reports the last execution, one row, not the total of all thousand.
            QCOMPARE(insert.rowsAffected(), 1);
            QVERIFY(tx.commit());
        }
        QCOMPARE(Sql::value(db(), QStringLiteral("SELECT COUNT(*) FROM T_NAMES")).toInt(), 1000);
        QCOMPARE(Sql::value(db(), QStringLiteral("SELECT NAME FROM T_NAMES WHERE ID = ?"), {777}).toString(),
                 QStringLiteral("n777"));

        // A prepared select, run again while its cursor is still open and again after reading to the end.
        QSqlQuery q(db().handle());
        // Forward-only, so this covers re-executing a cursor that has not been read to the end.
        q.setForwardOnly(true);
        QVERIFY(q.prepare(QStringLiteral("SELECT NAME FROM T_NAMES WHERE ID BETWEEN ? AND ? ORDER BY ID")));
        q.addBindValue(1);
        q.addBindValue(3);
        QVERIFY2(q.exec(), qPrintable(lastErrorText(q)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("n1"));
        // New values are bound while the first result still has unread rows; the next exec must
        // discard that cursor.
        q.bindValue(0, 10);
        q.bindValue(1, 11);
        QVERIFY2(q.exec(), qPrintable(lastErrorText(q)));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        // IDs 10 and 11 hold names n10 and n11, written by the loop above.
        QCOMPARE(names, (QStringList{"n10", "n11"}));
        // Executing again after reading to the end restarts from the first row with the same bound
        // values.
        QVERIFY2(q.exec(), qPrintable(lastErrorText(q)));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("n10"));

        // The same name twice binds one value to both places.
        QCOMPARE(Sql::value(db(), QStringLiteral("SELECT COUNT(*) FROM T_NAMES WHERE ID >= :v AND ID <= :v + 2"),
                            {{QStringLiteral("v"), 5}})
                     .toInt(),
                 3);
    }

    void returningGivesOneRow() {
        QSqlQuery q(db().handle());
        // The literal 'x' gives RETURNING a third, computed column beside the inserted ones.
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO T_NAMES (ID, NAME) VALUES (?, ?) RETURNING ID, NAME, 'x'")));
        for (int id : {5001, 5002}) {
            q.bindValue(0, id);
            q.bindValue(1, QStringLiteral("r%1").arg(id));
            QVERIFY2(q.exec(), qPrintable(lastErrorText(q)));
            // With RETURNING, an INSERT reports itself as a select, because it yields a row.
            QVERIFY(q.isSelect());
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), id);
            QCOMPARE(q.value(QStringLiteral("NAME")).toString(), QStringLiteral("r%1").arg(id));
            // RETURNING on a single-row insert yields exactly one row.
            QVERIFY(!q.next());
        }
        // Committed at once: another connection sees both rows.
        Database other;
        QVERIFY(other.open(ParseLocation(m_t->path())));
        QCOMPARE(Sql::value(other, QStringLiteral("SELECT COUNT(*) FROM T_NAMES WHERE ID IN (5001, 5002)")).toInt(), 2);

        // UPDATE ... RETURNING inside a transaction; the row count is that of the update.
        Transaction tx(db());
        // Sql::select is used for an UPDATE because RETURNING produces a row to read.
        QSqlQuery u = Sql::select(
            db(), QStringLiteral("UPDATE T_NAMES SET NAME = NAME || '!' WHERE ID = ? RETURNING NAME"), {5001});
        QVERIFY(u.next());
        QCOMPARE(u.value(0).toString(), QStringLiteral("r5001!"));
        // The affected count belongs to the update, so it is 1 even though a row was also read.
        QCOMPARE(u.numRowsAffected(), 1);
        QVERIFY(tx.commit());
    }

    void rowCounts() {
        // Clears rows left by earlier slots so the counts start from a known content.
        Sql::exec(db(), QStringLiteral("DELETE FROM T_NAMES"));
        for (int i = 1; i <= 3; ++i)
            Sql::exec(db(), QStringLiteral("INSERT INTO T_NAMES (ID, NAME) VALUES (?, 'c')"), {i});
        // Sql::exec returns the number of affected rows: IDs 1 and 2 match ID <= 2, giving 2.
        QCOMPARE(Sql::exec(db(), QStringLiteral("UPDATE T_NAMES SET NAME = 'd' WHERE ID <= ?"), {2}), 2);
        Transaction tx(db());
        // Inside an explicit transaction the delete still reports all three rows.
        QCOMPARE(Sql::exec(db(), QStringLiteral("DELETE FROM T_NAMES")), 3);
        QVERIFY(tx.commit());
    }

    void readCommittedBetweenConnections() {
        Sql::exec(db(), QStringLiteral("DELETE FROM T_NAMES"));
        // A second connection to the same database plays the other session.
        Database other;
        QVERIFY(other.open(ParseLocation(m_t->path())));
        const QString count = QStringLiteral("SELECT COUNT(*) FROM T_NAMES");
        // The transaction stays open through all checks below until its commit.
        Transaction tx(db());
        QCOMPARE(Sql::value(db(), count).toInt(), 0);
        Sql::exec(other, QStringLiteral("INSERT INTO T_NAMES (ID, NAME) VALUES (1, 'other')"));
        // The open transaction sees what the other connection committed meanwhile.
        QCOMPARE(Sql::value(db(), count).toInt(), 1);
        {
            Transaction otherTx(other);
            Sql::exec(other, QStringLiteral("INSERT INTO T_NAMES (ID, NAME) VALUES (2, 'pending')"));
            QCOMPARE(Sql::value(db(), count).toInt(), 1); // not yet committed
            QVERIFY(otherTx.commit());
        }
        QCOMPARE(Sql::value(db(), count).toInt(), 2);
        Sql::exec(db(), QStringLiteral("INSERT INTO T_NAMES (ID, NAME) VALUES (3, 'mine')"));
        // Reading the other connection's count does not wait for the open transaction that holds
        // the new uncommitted row.
        QCOMPARE(Sql::value(other, count).toInt(), 2); // record version: no wait for the open transaction
        QVERIFY(tx.commit());
        // After the commit the other connection sees the third row.
        QCOMPARE(Sql::value(other, count).toInt(), 3);
    }

    void transactionEndsOpenCursors() {
        Sql::exec(db(), QStringLiteral("DELETE FROM T_NAMES"));
        for (int i = 1; i <= 3; ++i)
            Sql::exec(db(), QStringLiteral("INSERT INTO T_NAMES (ID, NAME) VALUES (?, 'c')"), {i});
        QSqlDatabase h = db().handle();
        // Uses QSqlDatabase's own transaction calls rather than the Transaction class.
        QVERIFY(h.transaction());
        QSqlQuery q(h);
        // Forward-only, so rows are fetched from the cursor as next is called.
        q.setForwardOnly(true);
        QVERIFY(q.exec(QStringLiteral("SELECT ID FROM T_NAMES ORDER BY ID")));
        QVERIFY(q.next());
        // Committing while the cursor still has unread rows ends that cursor.
        QVERIFY(h.commit());
        // The rest of the rows went with the transaction: a clear error, no crash.
        QVERIFY(!q.next());
        // next fails with a set error rather than returning stale rows or crashing.
        QVERIFY(q.lastError().isValid());
        // A rolled back transaction leaves nothing behind.
        QVERIFY(h.transaction());
        QVERIFY(q.exec(QStringLiteral("DELETE FROM T_NAMES")));
        QVERIFY(h.rollback());
        // The delete ran inside the rolled back transaction, so all three rows remain;
        // scrollingQuery depends on them.
        QCOMPARE(Sql::value(db(), QStringLiteral("SELECT COUNT(*) FROM T_NAMES")).toInt(), 3);
    }

    void scrollingQuery() {
        // Not forward-only, so last, previous, first and seek must work.
        QSqlQuery q(db().handle());
        // Expects exactly IDs 1 to 3, left by transactionEndsOpenCursors.
        QVERIFY(q.exec(QStringLiteral("SELECT ID FROM T_NAMES ORDER BY ID")));
        QVERIFY(q.last());
        QCOMPARE(q.value(0).toInt(), 3);
        QVERIFY(q.previous());
        QCOMPARE(q.value(0).toInt(), 2);
        QVERIFY(q.first());
        QCOMPARE(q.value(0).toInt(), 1);
        // seek is zero-based, so index 2 is the third row, ID 3.
        QVERIFY(q.seek(2));
        QCOMPARE(q.value(0).toInt(), 3);
        QVERIFY(!q.next());
        // The driver does not report a result size for selects, so size is -1.
        QCOMPARE(q.size(), -1);
    }

    void constraintViolationCarriesEngineTextAndCode() {
        // Creates the row whose primary key the prepared insert below repeats.
        Sql::exec(db(), QStringLiteral("INSERT INTO T_NAMES (ID, NAME) VALUES (900, 'a')"));
        QSqlQuery q(db().handle());
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO T_NAMES (ID, NAME) VALUES (?, ?)")));
        q.addBindValue(900);
        q.addBindValue(QStringLiteral("b"));
        QVERIFY(!q.exec());
        const QSqlError e = q.lastError();
        // The native code is the engine's error code as decimal text.
        QCOMPARE(e.nativeErrorCode(), QString::number(isc_unique_key_violation));
        QVERIFY2(e.databaseText().startsWith(QLatin1String("violation of PRIMARY or UNIQUE KEY constraint")),
                 qPrintable(e.databaseText()));
        // The database text joins several engine messages with newlines and names the table.
        QVERIFY2(e.databaseText().contains(QLatin1String("\n")) && e.databaseText().contains(QLatin1String("T_NAMES")),
                 qPrintable(e.databaseText()));
        QVERIFY2(e.driverText().contains(QLatin1String("SQLSTATE 23000")), qPrintable(e.driverText()));
        // FbErrorCodes lists the codes carried by the error; the unique-key code must be among
        // them.
        QVERIFY(FbErrorCodes(e).contains(isc_unique_key_violation));
        QVERIFY(!IsConnectionLost(e));
        // Through the layer the message is the engine's.
        try {
            Sql::exec(db(), QStringLiteral("INSERT INTO T_NAMES (ID, NAME) VALUES (?, ?)"), {900, QStringLiteral("c")});
            QFAIL("no error");
        } catch (const SqlError& err) {
            // SqlError's message is the engine's text, not the driver's wrapper text.
            QCOMPARE(err.message(), e.databaseText());
            QCOMPARE(err.error().nativeErrorCode(), e.nativeErrorCode());
        }
        // The failed statement left nothing open: the query runs again with good values.
        q.bindValue(0, 901);
        QVERIFY2(q.exec(), qPrintable(lastErrorText(q)));
    }

    void manyParameters() {
        // More parameters than the short description holds: the driver asks the long way.
        QStringList terms;
        QVariantList values;
        // Sixty placeholders, each cast to NUMERIC(9,2).
        for (int i = 1; i <= 60; ++i) {
            terms << QStringLiteral("CAST(? AS NUMERIC(9,2))");
            // Odd terms are bound as doubles and even terms as text, so both conversion paths are
            // added up.
            values << (i % 2 ? QVariant(i + 0.25) : QVariant(QString::number(i) + QStringLiteral(".25")));
        }
        const QVariant sum = Sql::value(db(), QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(terms.join(" + ")),
                                        Params::fromList(values));
        // Sum of 1 to 60 is 1830, plus 60 times 0.25 gives 1845.00, kept at two decimals as exact
        // text.
        QCOMPARE(sum.toString(), QStringLiteral("1845.00"));
    }

    void parameterCountMismatchIsAnError() {
        QSqlQuery q(db().handle());
        QVERIFY(q.prepare(QStringLiteral("SELECT ID FROM T_NAMES WHERE ID = ? AND NAME = ?")));
        // Only the first of two placeholders gets a value.
        q.bindValue(0, 1);
        QVERIFY(!q.exec());
        // The error text names the parameter mismatch.
        QVERIFY(q.lastError().text().contains(QLatin1String("parameters")));
        // Executing text with a placeholder but no bound values also fails.
        QVERIFY(!q.exec(QStringLiteral("SELECT ID FROM T_NAMES WHERE ID = ?")));
    }

    void killedAttachmentIsALostConnection() {
        // A separate connection, so killing it leaves the shared one usable.
        Database victim;
        QVERIFY(victim.open(ParseLocation(m_t->path())));
        const int attachment =
            Sql::value(victim, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toInt();
        // Deleting a row from MON$ATTACHMENTS ends that attachment on the server.
        Sql::exec(db(), QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?"), {attachment});
        try {
            Sql::value(victim, QStringLiteral("SELECT COUNT(*) FROM T_NAMES"));
            QFAIL("no error");
        } catch (const SqlError& e) {
            // The next statement on the killed connection must throw an error classified as a lost
            // connection.
            QVERIFY2(IsConnectionLost(e.error()), qPrintable(e.error().driverText()));
        }
        victim.close();
    }

    void serverGoneIsALostConnection() {
        // A separate server instance that the test can stop, unlike the one behind the shared
        // connection.
        TestSupport::FirebirdServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        const Location location = server.location(QStringLiteral("lost.fdb"));
        QString error;
        QVERIFY2(CreateDatabase(location, {}, &error), qPrintable(error));
        Database remote;
        QVERIFY2(remote.open(location, {}, &error), qPrintable(error));
        QCOMPARE(Sql::value(remote, QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
        // The server stops while the connection is still open.
        server.stop();
        QSqlQuery q(remote.handle());
        QVERIFY(!q.exec(QStringLiteral("SELECT 2 FROM RDB$DATABASE")));
        // The failed query's error must be classified as a lost connection.
        QVERIFY2(IsConnectionLost(q.lastError()), qPrintable(q.lastError().text()));
    }

    void lostConnectionCodes_data() {
        // Each row gives one or two engine codes and whether IsConnectionLost must report them as
        // lost.
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("second");
        QTest::addColumn<bool>("lost");
        QTest::newRow("network") << qint64(isc_network_error) << qint64(isc_net_read_err) << true;
        // The second code alone marks a lost connection, so all codes are checked, not just the
        // first.
        QTest::newRow("write after other") << qint64(isc_io_error) << qint64(isc_net_write_err) << true;
        QTest::newRow("shutdown") << qint64(isc_shutdown) << qint64(0) << true;
        QTest::newRow("attachment shut") << qint64(isc_att_shutdown) << qint64(0) << true;
        // Conflict codes are errors on a live connection, so they are not lost.
        QTest::newRow("deadlock") << qint64(isc_deadlock) << qint64(isc_update_conflict) << false;
    }
    void lostConnectionCodes() {
        QFETCH(qint64, first);
        QFETCH(qint64, second);
        QFETCH(bool, lost);
        static const char host[] = "server";
        // Status vector: first code, a string argument pointing at host, the second code, then the
        // end marker.
        ISC_STATUS status[] = {
            isc_arg_gds, static_cast<ISC_STATUS>(first),  isc_arg_string, reinterpret_cast<ISC_STATUS>(host),
            isc_arg_gds, static_cast<ISC_STATUS>(second), isc_arg_end};
        // With no second code, slot 4 becomes the end marker and cuts the vector after the string
        // argument.
        if (second == 0)
            status[4] = isc_arg_end;
        const QSqlError e = MakeFbError(QStringLiteral("test"), status);
        // The native code is the first code in the vector.
        QCOMPARE(e.nativeErrorCode(), QString::number(first));
        QCOMPARE(IsConnectionLost(e), lost);
    }

    void metadata() {
        QSqlDatabase h = db().handle();
        QVERIFY(h.tables().contains(QStringLiteral("T_TYPES")));
        // System tables are left out of the default list but appear when SystemTables is asked
        // for.
        QVERIFY(!h.tables().contains(QStringLiteral("RDB$RELATIONS")));
        QVERIFY(h.tables(QSql::SystemTables).contains(QStringLiteral("RDB$RELATIONS")));
        // Given in lower case, the name still resolves to the upper-case table T_TYPES.
        const QSqlRecord rec = h.record(QStringLiteral("t_types"));
        QCOMPARE(rec.count(), kColumns.size() + 1);
        QCOMPARE(rec.fieldName(0), QStringLiteral("ID"));
        // ID is declared NOT NULL, so its field is Required.
        QCOMPARE(rec.field(0).requiredStatus(), QSqlField::Required);
        QCOMPARE(rec.field(QStringLiteral("C_VARCHAR")).length(), 50);
        // precision reports the scale of DECIMAL(18,4), that is 4.
        QCOMPARE(rec.field(QStringLiteral("C_DEC")).precision(), 4);
        QCOMPARE(rec.field(QStringLiteral("C_TS")).metaType().id(), QMetaType::QDateTime);
        // A query's own columns describe themselves the same way.
        const QSqlRecord cols =
            Sql::select(db(), QStringLiteral("SELECT C_VARCHAR, C_CHAR AS SHORTY, C_DEC FROM T_TYPES")).record();
        // A column alias becomes the field name.
        QCOMPARE(cols.fieldName(1), QStringLiteral("SHORTY"));
        QCOMPARE(cols.field(0).length(), 50);
        // C_CHAR is CHAR(5), so the aliased field reports length 5.
        QCOMPARE(cols.field(1).length(), 5);
        QCOMPARE(cols.field(2).precision(), 4);
        // Query columns also carry their source table name.
        QCOMPARE(cols.field(0).tableName(), QStringLiteral("T_TYPES"));
        const QSqlIndex pk = h.primaryIndex(QStringLiteral("T_TYPES"));
        QCOMPARE(pk.count(), 1);
        QCOMPARE(pk.fieldName(0), QStringLiteral("ID"));
        // Double quotes inside an identifier are doubled and the whole name is quoted.
        QCOMPARE(h.driver()->escapeIdentifier(QStringLiteral("a\"b"), QSqlDriver::FieldName),
                 QStringLiteral("\"a\"\"b\""));
        QSqlField f(QStringLiteral("x"), QMetaType(QMetaType::QString));
        f.setValue(QStringLiteral("it's"));
        // A quote inside a text value is doubled and the value is wrapped in single quotes.
        QCOMPARE(h.driver()->formatValue(f), QStringLiteral("'it''s'"));
        // The driver takes positional placeholders only.
        QVERIFY(!h.driver()->hasFeature(QSqlDriver::NamedPlaceholders));
        QVERIFY(h.driver()->hasFeature(QSqlDriver::PreparedQueries));
        // The native handle comes as a pointer to the connection handle; a non-zero handle means
        // the connection is attached.
        isc_db_handle* raw = h.driver()->handle().value<isc_db_handle*>();
        QVERIFY(raw && *raw != 0);
    }

    void scaledConversions_data() {
        // Rows give text, decimal count, whether ParseScaled accepts it and the expected integer
        // in units of the last decimal place.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("scaled");
        // Blanks around the number are allowed: 12.5 at four decimals is 125000.
        QTest::newRow("plain") << " 12.5 " << 4 << true << qint64(125000);
        QTest::newRow("sign") << "+0.0001" << 4 << true << qint64(1);
        QTest::newRow("no integer part") << "-.5" << 1 << true << qint64(-5);
        // 12.5 units rounds half-even to 12.
        QTest::newRow("half even down") << "0.125" << 2 << true << qint64(12);
        // 13.5 units rounds half-even to 14.
        QTest::newRow("half even up") << "0.135" << 2 << true << qint64(14);
        // 12.51 units is above half and rounds up to 13.
        QTest::newRow("above half") << "0.1251" << 2 << true << qint64(13);
        // At four decimals this is exactly the largest qint64.
        QTest::newRow("largest") << "922337203685477.5807" << 4 << true << qint64(Q_INT64_C(9223372036854775807));
        QTest::newRow("smallest") << "-922337203685477.5808" << 4 << true
                                  << qint64(Q_INT64_C(-9223372036854775807) - 1);
        QTest::newRow("overflow") << "922337203685477.5808" << 4 << false << qint64(0);
        // 9223372036854775807.5 units rounds half-even up to ...808, past the qint64 maximum, so
        // it is refused.
        QTest::newRow("round into overflow") << "922337203685477.58075" << 4 << false << qint64(0);
        // Exponents, commas, empty text and a lone dot are all refused.
        QTest::newRow("exponent") << "1e5" << 4 << false << qint64(0);
        QTest::newRow("comma") << "1,5" << 4 << false << qint64(0);
        QTest::newRow("empty") << "" << 4 << false << qint64(0);
        QTest::newRow("dot only") << "." << 4 << false << qint64(0);
    }
    void scaledConversions() {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(bool, ok);
        QFETCH(qint64, scaled);
        qint64 v = 0;
        // v is written only where the row expects success; refused rows check nothing beyond the
        // return value.
        QCOMPARE(FbValues::ParseScaled(text, decimals, &v), ok);
        if (ok) {
            QCOMPARE(v, scaled);
            // Trimmed texts of at most 16 characters must give the same double directly and
            // through formatted text.
            if (!text.contains(QLatin1String("e")) && text.trimmed().size() <= 16)
                QCOMPARE(FbValues::ScaledToDouble(v, decimals), FbValues::FormatScaled(v, decimals).toDouble());
        }
    }

    void doublesScaleAtTheirShortestForm() {
        qint64 v = 0;
        // Each text parses to a double; scaling it at four decimals and converting back, directly
        // or through text, must give the same double.
        for (const char* text : {"1.0005", "2.675", "-0.0001", "99999999.9999", "0.1", "1234567.8901", "-42"}) {
            const double d = QByteArray(text).toDouble();
            QVERIFY(FbValues::DoubleToScaled(d, 4, &v));
            QCOMPARE(FbValues::ScaledToDouble(v, 4), d);
            QCOMPARE(FbValues::FormatScaled(v, 4).toDouble(), d);
        }
        // The binary double lies a little below 2.675, yet scaling uses the shortest form: 267.5
        // units rounds half-even to 268.
        QVERIFY(FbValues::DoubleToScaled(2.675, 2, &v));
        QCOMPARE(v, qint64(268));
        // 1e-7 is 0.1 units at six decimals and rounds to 0, which is still a success.
        QVERIFY(FbValues::DoubleToScaled(1e-7, 6, &v));
        QCOMPARE(v, qint64(0));
        // 1e19 is above the qint64 maximum, so scaling fails.
        QVERIFY(!FbValues::DoubleToScaled(1e19, 0, &v));
        // The smallest qint64 formats exactly, with no overflow from taking its magnitude.
        QCOMPARE(FbValues::FormatScaled(Q_INT64_C(-9223372036854775807) - 1, 4),
                 QStringLiteral("-922337203685477.5808"));
        // With zero decimals no decimal point is written.
        QCOMPARE(FbValues::FormatScaled(5, 0), QStringLiteral("5"));
    }
};

// Builds a test executable without a GUI application object and runs every slot of TestFbDriver.
QTEST_GUILESS_MAIN(TestFbDriver)
#include "tst_fbdriver.moc"
