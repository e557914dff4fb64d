// A new database made with its scripts grouped into few transactions is the database that one commit
// per statement makes: every definition in the system tables, every row, every generator's value; and
// it ends with forced writes on.

#include "exchange/upgrade/NewDatabase.h"

#include "core/db/Sql.h"

#include <QSqlRecord>
#include <QtTest>

using namespace Upgrade;

namespace {

QString text(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("null");
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex());
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 17);
    return v.toString();
}

// Every row of a query as "column=value|...", sorted, each prefixed with a label.
void dumpRows(Db::Database& db, const QString& label, const QString& sql, const QStringList& skipped,
              QStringList& out) {
    QSqlQuery q = Db::Sql::select(db, sql);
    QStringList lines;
    while (q.next()) {
        QStringList fields;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            if (!skipped.contains(r.fieldName(i).trimmed()))
                fields << r.fieldName(i).trimmed() + QLatin1Char('=') + text(q.value(i));
        lines << label + QLatin1Char(' ') + fields.join(QLatin1Char('|'));
    }
    lines.sort();
    out += lines;
}

QStringList dump(const QString& path) {
    Db::Database db;
    QString error;
    if (!db.open(Db::ParseLocation(path), {}, &error))
        return {QStringLiteral("cannot open: ") + error};
    QStringList out;
    // The definitions of our own objects. RDB$FORMAT counts the shapes a table went through: grouped
    // changes give a table fewer, which only leaves it more room before the engine's limit. RDB$RUNTIME
    // is the engine's summary of a table's fields in the order it happened to read them; the fields
    // themselves (names, numbers, positions, types) are compared in RDB$RELATION_FIELDS.
    const QString own = QStringLiteral(" WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
    const QList<std::pair<QString, QString>> tables{
        {QStringLiteral("RDB$RELATIONS"), own},
        {QStringLiteral("RDB$RELATION_FIELDS"), own},
        {QStringLiteral("RDB$FIELDS"), own},
        {QStringLiteral("RDB$INDICES"), own},
        {QStringLiteral("RDB$INDEX_SEGMENTS"),
         QStringLiteral(" WHERE RDB$INDEX_NAME IN (SELECT RDB$INDEX_NAME FROM RDB$INDICES%1)").arg(own)},
        {QStringLiteral("RDB$RELATION_CONSTRAINTS"), {}},
        {QStringLiteral("RDB$REF_CONSTRAINTS"), {}},
        {QStringLiteral("RDB$CHECK_CONSTRAINTS"), {}},
        {QStringLiteral("RDB$TRIGGERS"), own},
        {QStringLiteral("RDB$PROCEDURES"), own},
        {QStringLiteral("RDB$PROCEDURE_PARAMETERS"), own},
        {QStringLiteral("RDB$GENERATORS"), own},
        {QStringLiteral("RDB$EXCEPTIONS"), own},
        {QStringLiteral("RDB$VIEW_RELATIONS"), {}},
        {QStringLiteral("RDB$DEPENDENCIES"), {}},
        {QStringLiteral("RDB$USER_PRIVILEGES"), {}},
    };
    for (const auto& [table, where] : tables)
        dumpRows(db, table, QStringLiteral("SELECT * FROM %1%2").arg(table, where),
                 {QStringLiteral("RDB$FORMAT"), QStringLiteral("RDB$RUNTIME")}, out);

    QSqlQuery generators = Db::Sql::select(
        db, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS%1 ORDER BY 1").arg(own));
    while (generators.next()) {
        const QString name = generators.value(0).toString();
        out << QStringLiteral("GENERATOR %1=%2")
                   .arg(name,
                        text(Db::Sql::value(db, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(name))));
    }
    QSqlQuery relations = Db::Sql::select(
        db, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS%1 AND RDB$VIEW_BLR IS NULL ORDER BY 1")
                .arg(own));
    while (relations.next()) {
        const QString name = relations.value(0).toString();
        dumpRows(db, name, QStringLiteral("SELECT * FROM %1").arg(name), {}, out);
    }
    return out;
}

} // namespace

class TestNewDatabase : public QObject {
    Q_OBJECT
private slots:
    void groupedBuildMakesTheSameDatabase() {
        QTemporaryDir dir;
        const QString grouped = dir.filePath(QStringLiteral("grouped.fdb"));
        const QString each = dir.filePath(QStringLiteral("each.fdb"));
        QString error;
        QVERIFY2(CreateNewDatabase(Db::ParseLocation(grouped), &error), qPrintable(error));
        QVERIFY2(CreateNewDatabase(Db::ParseLocation(each), &error, Db::ScriptCommits::EachStatement),
                 qPrintable(error));

        const QStringList expected = dump(each);
        const QStringList actual = dump(grouped);
        QVERIFY(expected.size() > 2000);
        QStringList differences;
        for (const QString& line : expected)
            if (!actual.contains(line))
                differences << QStringLiteral("missing: ") + line;
        for (const QString& line : actual)
            if (!expected.contains(line))
                differences << QStringLiteral("extra: ") + line;
        for (const QString& d : std::as_const(differences))
            qWarning("%s", qPrintable(d));
        QVERIFY2(differences.isEmpty(),
                 qPrintable(QString::number(differences.size()) + QStringLiteral(" differences")));
        QCOMPARE(actual, expected);

        Db::Database db;
        QVERIFY2(db.open(Db::ParseLocation(grouped), {}, &error), qPrintable(error));
        QCOMPARE(Db::Sql::value(db, QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestNewDatabase)
#include "tst_newdatabase.moc"
