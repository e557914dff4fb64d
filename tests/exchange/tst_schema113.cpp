// Compares a built database with the hand-written list of the version-113
// schema (tests/exchange/data/schema113.txt). The list is kept apart from the
// upgrade scripts on purpose: a slip in a script shows up here as a
// difference instead of being copied into the expectation.

#include "core/db/Database.h"

#include <QtTest>
#include <QtSql>

#include <memory>

#ifndef VELMOR_SCHEMA_LIST
#error "VELMOR_SCHEMA_LIST must name the schema list file"
#endif

namespace {

// Db::Database is opened under this connection name, and readActual finds the same connection by
// it, so the two must agree.
const QString kConnection = QStringLiteral("tst_schema113");

// One row per kind of line: field count, how many leading fields identify
// the object, and whether objects of that kind missing from the list are
// faults. Triggers of most base tables have free names, so only the named
// ones are checked and others are not reported.
struct Kind {
    const char* name;
    // The number of tab-separated fields a well-formed line of this kind has, the kind's own name
    // included.
    int fields;
    // The leading fields that form the key. For COLUMN that is kind, table and column; for INDEX,
    // kind and index name only.
    int keyFields;
    // When false, objects of this kind found in the database but absent from the list are not
    // reported.
    bool reportExtra;
};
// UNIQUE exists so that unique constraints read from the database get a key and are reported as
// unexpected; listIsWellFormed rejects any UNIQUE line in the list. A TRIGGER line has 3 fields,
// and an actual trigger gains a fourth only when it differs.
const Kind kKinds[] = {
    {"COLUMN", 5, 3, true},    {"INDEX", 6, 2, true},    {"PK", 4, 2, true},
    {"FK", 8, 2, true},        {"UNIQUE", 4, 2, true}, // never expected; listed only when found
    {"GENERATOR", 2, 2, true}, {"TRIGGER", 3, 2, false}, {"VIEW", 2, 2, true},
};

// A linear search that returns nullptr for an unknown name. Callers treat that as malformed, or
// skip the entry.
const Kind* kindOf(const QString& name) {
    for (const Kind& k : kKinds)
        if (name == QLatin1String(k.name))
            return &k;
    return nullptr;
}

// Example: {"COLUMN","ITEM","NAME","VARCHAR(*)","NULL"} gives "COLUMN\tITEM\tNAME". An unknown
// kind keys on its first field alone.
QString keyOf(const QStringList& f) {
    const Kind* k = kindOf(f.value(0));
    return f.mid(0, k ? k->keyFields : 1).join(QLatin1Char('\t'));
}

// VARCHAR(*) in the list accepts any varchar length.
bool fieldsMatch(const QStringList& expected, const QStringList& actual) {
    // Differing sizes never match, which is how a trigger carrying a fourth note field fails
    // against its three-field line.
    if (expected.size() != actual.size())
        return false;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // The wildcard needs the "VARCHAR(" prefix, so a CHAR(n) column does not satisfy it.
        if (expected[i] == QLatin1String("VARCHAR(*)")) {
            if (!actual[i].startsWith(QLatin1String("VARCHAR(")))
                return false;
        } else if (expected[i] != actual[i]) {
            return false;
        }
    }
    return true;
}

// Builds the list's spelling of a column type from the system table's type code, sub type,
// precision, scale and character length. Example: code 8, sub type 0, precision 9, scale -2 gives
// "DECIMAL(9,2)", because the negative scale selects DECIMAL and is printed negated.
QString typeName(int type, int subType, int precision, int scale, int length) {
    switch (type) {
    case 7:
    case 8:
    case 16:
        if (subType == 2 || (subType == 0 && scale < 0))
            return QStringLiteral("DECIMAL(%1,%2)").arg(precision).arg(-scale);
        if (subType == 1)
            return QStringLiteral("NUMERIC(%1,%2)").arg(precision).arg(-scale);
        return type == 7   ? QStringLiteral("SMALLINT")
               : type == 8 ? QStringLiteral("INTEGER")
                           : QStringLiteral("BIGINT");
    case 10: return QStringLiteral("FLOAT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 14: return QStringLiteral("CHAR(%1)").arg(length);
    case 37: return QStringLiteral("VARCHAR(%1)").arg(length);
    // The sub type is appended, so a BLOB with sub type 1 reads "BLOB1".
    case 261: return QStringLiteral("BLOB%1").arg(subType);
    // Unmapped codes come out as "TYPE" plus the code and so never equal any list type.
    default: return QStringLiteral("TYPE%1").arg(type);
    }
}

// Column lists of multi-segment keys are joined with commas, so they can
// never equal a single-column expectation by accident.
void appendSegment(QMap<QString, QStringList>& objects, const QStringList& head, const QString& column,
                   const QStringList& tail) {
    // The first segment creates the entry as head, column, tail; later rows with the same key only
    // extend the column field. Example: index IX on T with segments A then B gives "INDEX IX T A,B
    // ASC PLAIN". This relies on the rows arriving in segment-position order.
    const QString key = keyOf(head);
    auto it = objects.find(key);
    if (it == objects.end()) {
        objects.insert(key, head + QStringList{column} + tail);
        return;
    }
    // head.size() is the index of the column field, just after the head.
    QString& cols = (*it)[head.size()];
    cols += QLatin1Char(',') + column;
}

} // namespace

class TestSchema113 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void listIsWellFormed();
    void databaseMatchesList();
    void cleanupTestCase();

private:
    bool query(const QString& sql, QSqlQuery& q, QStringList& problems);
    QMap<QString, QStringList> readActual(QSet<QString>& tables, QStringList& problems);

    QList<QStringList> m_expected;
    std::unique_ptr<Db::Database> m_db;
};

// Reads the list once for both tests. Whole lines are trimmed, blank lines and "#" lines are
// skipped, and the rest are split on tabs.
void TestSchema113::initTestCase() {
    QFile file(QStringLiteral(VELMOR_SCHEMA_LIST));
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text),
             qPrintable(file.fileName() + QLatin1String(": ") + file.errorString()));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        m_expected.append(line.split(QLatin1Char('\t')));
    }
    // An empty list would make every comparison vacuous, so it fails here.
    QVERIFY(!m_expected.isEmpty());
}

// A typo in the list would otherwise only show as a confusing database
// mismatch; check its own shape first.
void TestSchema113::listIsWellFormed() {
    // The only type spellings the list may use. VARCHAR(*) is the wildcard that fieldsMatch
    // accepts.
    static const QRegularExpression typeRx(
        QStringLiteral("^(INTEGER|SMALLINT|BIGINT|FLOAT|DOUBLE PRECISION|DATE|TIMESTAMP|BLOB[01]|VARCHAR\\(\\*\\)"
                       "|(VAR)?CHAR\\(\\d+\\)|DECIMAL\\(\\d+,\\d+\\))$"));
    static const QRegularExpression identRx(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));

    QStringList problems;
    QSet<QString> keys;
    QSet<QString> columns;
    // "TABLE.COLUMN" names are collected first, so a key line may refer to a column listed later
    // in the file.
    for (const QStringList& f : m_expected)
        if (f.value(0) == QLatin1String("COLUMN") && f.size() == 5)
            columns.insert(f[1] + QLatin1Char('.') + f[2]);

    // Keys of several columns list them separated by ",".
    const auto needColumn = [&](const QStringList& f, int t, int c) {
        // t is the index of the table field and c of the column field, which may hold several
        // names joined by ",".
        for (const QString& column : f[c].split(QLatin1Char(',')))
            if (!columns.contains(f[t] + QLatin1Char('.') + column))
                problems << QStringLiteral("names an unlisted column: ") + f.join(QLatin1Char('\t'));
    };

    for (const QStringList& f : m_expected) {
        const QString line = f.join(QLatin1Char('\t'));
        const Kind* kind = kindOf(f[0]);
        // Checking the field count first keeps every f[i] access below in range; a UNIQUE line is
        // always rejected.
        if (!kind || kind->fields != f.size() || f[0] == QLatin1String("UNIQUE")) {
            problems << QStringLiteral("malformed: ") + line;
            continue;
        }
        // A duplicate is reported but still inserted, so a third copy is reported again.
        if (keys.contains(keyOf(f)))
            problems << QStringLiteral("duplicate: ") + line;
        keys.insert(keyOf(f));
        // Only the key fields after the kind must look like identifiers, so an INDEX line's table
        // field is not checked here.
        for (int i = 1; i < kind->keyFields; ++i)
            if (!identRx.match(f[i]).hasMatch())
                problems << QStringLiteral("bad name: ") + line;

        if (f[0] == QLatin1String("COLUMN")) {
            if (!typeRx.match(f[3]).hasMatch() || (f[4] != QLatin1String("NOTNULL") && f[4] != QLatin1String("NULL")))
                problems << QStringLiteral("bad column: ") + line;
        } else if (f[0] == QLatin1String("INDEX")) {
            if ((f[4] != QLatin1String("ASC") && f[4] != QLatin1String("DESC")) ||
                (f[5] != QLatin1String("UNIQUE") && f[5] != QLatin1String("PLAIN")))
                problems << QStringLiteral("bad index: ") + line;
            needColumn(f, 2, 3);
        } else if (f[0] == QLatin1String("PK")) {
            needColumn(f, 2, 3);
        } else if (f[0] == QLatin1String("FK")) {
            for (int i : {6, 7})
                if (f[i] != QLatin1String("CASCADE") && f[i] != QLatin1String("RESTRICT"))
                    problems << QStringLiteral("bad rule: ") + line;
            needColumn(f, 2, 3);
            // A foreign key must name listed columns on both sides: its own at 2 and 3, the
            // referenced at 4 and 5.
            needColumn(f, 4, 5);
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// The one QSqlQuery is reused for every statement. On failure the error and the SQL are recorded,
// and false makes the caller skip reading rows.
bool TestSchema113::query(const QString& sql, QSqlQuery& q, QStringList& problems) {
    q.setForwardOnly(true);
    if (q.exec(sql))
        return true;
    problems << QStringLiteral("query failed: ") + q.lastError().text() + QLatin1String(" in ") + sql;
    return false;
}

QMap<QString, QStringList> TestSchema113::readActual(QSet<QString>& tables, QStringList& problems) {
    QMap<QString, QStringList> actual;
    // This needs the connection opened in databaseMatchesList under kConnection, so readActual
    // must run only after m_db->open succeeds.
    QSqlQuery q(QSqlDatabase::database(kConnection));

    // Base tables (no view BLR) are collected separately for the unexpected-table check.
    if (query(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL"),
              q, problems))
        while (q.next())
            tables.insert(q.value(0).toString());

    if (query(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NOT NULL"),
              q, problems))
        while (q.next()) {
            const QStringList f{QStringLiteral("VIEW"), q.value(0).toString()};
            actual.insert(keyOf(f), f);
        }

    // Character lengths, not byte lengths: the byte length depends on the
    // database character set.
    if (query(QStringLiteral("SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, "
                             "COALESCE(f.RDB$FIELD_SUB_TYPE, 0), COALESCE(f.RDB$FIELD_PRECISION, 0), "
                             "COALESCE(f.RDB$FIELD_SCALE, 0), COALESCE(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH), "
                             "COALESCE(rf.RDB$NULL_FLAG, 0) + COALESCE(f.RDB$NULL_FLAG, 0) "
                             "FROM RDB$RELATION_FIELDS rf "
                             "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                             "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                             "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL"),
              q, problems))
        while (q.next()) {
            const QStringList f{QStringLiteral("COLUMN"), q.value(0).toString(), q.value(1).toString(),
                                typeName(q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt(),
                                         q.value(6).toInt()),
                                q.value(7).toInt() > 0 ? QStringLiteral("NOTNULL") : QStringLiteral("NULL")};
            actual.insert(keyOf(f), f);
        }

    // Indexes that back a constraint are Firebird's, not ours.
    if (query(QStringLiteral(
                  "SELECT TRIM(i.RDB$INDEX_NAME), TRIM(i.RDB$RELATION_NAME), COALESCE(i.RDB$INDEX_TYPE, 0), "
                  "COALESCE(i.RDB$UNIQUE_FLAG, 0), TRIM(s.RDB$FIELD_NAME) "
                  "FROM RDB$INDICES i LEFT JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                  "WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS c "
                  "WHERE c.RDB$INDEX_NAME = i.RDB$INDEX_NAME) "
                  "ORDER BY i.RDB$INDEX_NAME, s.RDB$FIELD_POSITION"),
              q, problems))
        while (q.next())
            appendSegment(actual, {QStringLiteral("INDEX"), q.value(0).toString(), q.value(1).toString()},
                          q.value(4).toString(),
                          {q.value(2).toInt() == 1 ? QStringLiteral("DESC") : QStringLiteral("ASC"),
                           q.value(3).toInt() == 1 ? QStringLiteral("UNIQUE") : QStringLiteral("PLAIN")});

    if (query(QStringLiteral(
                  "SELECT TRIM(c.RDB$CONSTRAINT_NAME), TRIM(c.RDB$CONSTRAINT_TYPE), TRIM(c.RDB$RELATION_NAME), "
                  "TRIM(s.RDB$FIELD_NAME) "
                  "FROM RDB$RELATION_CONSTRAINTS c "
                  "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = c.RDB$RELATION_NAME "
                  "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                  "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 "
                  "AND c.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE') "
                  "ORDER BY c.RDB$CONSTRAINT_NAME, s.RDB$FIELD_POSITION"),
              q, problems))
        while (q.next()) {
            const QString kind =
                q.value(1).toString() == QLatin1String("UNIQUE") ? QStringLiteral("UNIQUE") : QStringLiteral("PK");
            // Constraint rows carry no tail, so PK and UNIQUE entries have four fields, like the
            // list's PK lines.
            appendSegment(actual, {kind, q.value(0).toString(), q.value(2).toString()}, q.value(3).toString(), {});
        }

    // "NO ACTION" and Firebird's default "RESTRICT" behave alike.
    if (query(QStringLiteral("SELECT TRIM(c.RDB$CONSTRAINT_NAME), TRIM(c.RDB$RELATION_NAME), TRIM(s.RDB$FIELD_NAME), "
                             "TRIM(u.RDB$RELATION_NAME), TRIM(us.RDB$FIELD_NAME), TRIM(rc.RDB$UPDATE_RULE), "
                             "TRIM(rc.RDB$DELETE_RULE) "
                             "FROM RDB$RELATION_CONSTRAINTS c "
                             "JOIN RDB$REF_CONSTRAINTS rc ON rc.RDB$CONSTRAINT_NAME = c.RDB$CONSTRAINT_NAME "
                             "JOIN RDB$RELATION_CONSTRAINTS u ON u.RDB$CONSTRAINT_NAME = rc.RDB$CONST_NAME_UQ "
                             "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                             "JOIN RDB$INDEX_SEGMENTS us ON us.RDB$INDEX_NAME = u.RDB$INDEX_NAME "
                             "AND us.RDB$FIELD_POSITION = s.RDB$FIELD_POSITION "
                             "WHERE c.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' "
                             "ORDER BY c.RDB$CONSTRAINT_NAME, s.RDB$FIELD_POSITION"),
              q, problems))
        while (q.next()) {
            // NO ACTION is folded into RESTRICT so both spell the same in the list.
            const auto rule = [](const QString& r) {
                return r == QLatin1String("NO ACTION") ? QStringLiteral("RESTRICT") : r;
            };
            const QStringList head{QStringLiteral("FK"), q.value(0).toString(), q.value(1).toString()};
            // The key uses only kind and name, although head also carries the table.
            const QString key = keyOf(head);
            if (actual.contains(key)) {
                // A later segment of the same foreign key appends its own column to field 3 and,
                // matched by position in the join, the referenced column to field 5.
                actual[key][3] += QLatin1Char(',') + q.value(2).toString();
                actual[key][5] += QLatin1Char(',') + q.value(4).toString();
            } else {
                actual.insert(key,
                              head + QStringList{q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                                                 rule(q.value(5).toString()), rule(q.value(6).toString())});
            }
        }

    if (query(QStringLiteral(
                  "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
              q, problems))
        while (q.next()) {
            const QStringList f{QStringLiteral("GENERATOR"), q.value(0).toString()};
            actual.insert(keyOf(f), f);
        }

    // Every named trigger fills a key before insert; one that is inactive or
    // fires at another time carries a note so that it differs from the list.
    if (query(QStringLiteral(
                  "SELECT TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, "
                  "COALESCE(RDB$TRIGGER_INACTIVE, 0) FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
              q, problems))
        while (q.next()) {
            QStringList f{QStringLiteral("TRIGGER"), q.value(0).toString(), q.value(1).toString()};
            // A trigger of type 1 that is active stays at three fields; any other trigger gains a
            // fourth, descriptive field so that it no longer matches its list line.
            if (q.value(2).toInt() != 1 || q.value(3).toInt() != 0)
                f << QStringLiteral("type %1 inactive %2").arg(q.value(2).toInt()).arg(q.value(3).toInt());
            actual.insert(keyOf(f), f);
        }

    return actual;
}

void TestSchema113::databaseMatchesList() {
    const QString path = qEnvironmentVariable("VELMOR_TEMPLATE_DB");
    // Without a database to read, the comparison is skipped rather than failed.
    if (path.isEmpty())
        QSKIP("VELMOR_TEMPLATE_DB is not set: no database to compare");
    QVERIFY2(QFileInfo::exists(path), qPrintable(path + QLatin1String(" does not exist")));

    // Through the program's own data layer; a plain path is embedded access, no server.
    m_db = std::make_unique<Db::Database>(kConnection);
    QString error;
    QVERIFY2(m_db->open(Db::ParseLocation(path), {}, &error), qPrintable(error));

    QStringList problems;
    QSet<QString> tables;
    QMap<QString, QStringList> actual = readActual(tables, problems);

    QSet<QString> listedTables;
    QSet<QString> expectedKeys;
    for (const QStringList& f : m_expected) {
        // Every listed line is looked up by key and reported either as missing or as differing,
        // with the found fields shown.
        const QString key = keyOf(f);
        expectedKeys.insert(key);
        if (f[0] == QLatin1String("COLUMN"))
            listedTables.insert(f[1]);
        const auto it = actual.constFind(key);
        if (it == actual.constEnd())
            problems << QStringLiteral("missing: ") + f.join(QLatin1Char('\t'));
        else if (!fieldsMatch(f, *it))
            problems << QStringLiteral("differs: ") + f.join(QLatin1Char('\t')) + QLatin1String("  found: ") +
                            it->join(QLatin1Char('\t'));
    }

    for (auto it = actual.constBegin(); it != actual.constEnd(); ++it) {
        const Kind* kind = kindOf(it->value(0));
        // Extras are skipped when listed, of an unknown kind, or of a kind whose reportExtra is
        // false, which covers unnamed triggers.
        if (expectedKeys.contains(it.key()) || !kind || !kind->reportExtra)
            continue;
        // columns of unlisted tables are covered by the table check below
        if (it->value(0) == QLatin1String("COLUMN") && !listedTables.contains(it->value(1)))
            continue;
        problems << QStringLiteral("unexpected: ") + it->join(QLatin1Char('\t'));
    }

    // Extra tables are sorted so the report is in a stable order from run to run.
    QStringList extraTables(tables.cbegin(), tables.cend());
    extraTables.sort();
    for (const QString& t : std::as_const(extraTables))
        if (!listedTables.contains(t))
            problems << QStringLiteral("unexpected table: ") + t;

    // QTest cuts long failure messages; the log keeps every line.
    for (const QString& p : std::as_const(problems))
        qWarning("%s", qPrintable(p));
    QVERIFY2(problems.isEmpty(), qPrintable(QString::number(problems.size()) + QLatin1String(" schema differences:\n") +
                                            problems.join(QLatin1Char('\n'))));
}

// The database object is released after all tests, ending the use of the kConnection connection.
void TestSchema113::cleanupTestCase() { m_db.reset(); }

QTEST_GUILESS_MAIN(TestSchema113)
#include "tst_schema113.moc"
