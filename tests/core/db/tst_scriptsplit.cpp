/*
 * Checks how Db::SplitScript cuts an SQL script into single statements. Each row pairs a script
 * with the statements expected back, with terminators, line ends and surrounding blanks removed.
 * Together the rows pin down quoting, comments, terminator changes and the commands that are
 * dropped.
 */
#include "core/db/ScriptRunner.h"

#include <QtTest>

class TestScriptSplit : public QObject {
    Q_OBJECT
private slots:
    void split_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("plain") << "create table a (x integer);\r\ninsert into a values (1);\r\n"
                               << QStringList{"create table a (x integer)", "insert into a values (1)"};
        // After SET TERM ^, the semicolons inside the trigger body stay in its text. The second
        // SET TERM makes the semicolon the terminator again for the select, and neither SET TERM
        // line is returned.
        QTest::newRow("set term around a trigger")
            << "SET TERM ^ ;\nCREATE TRIGGER T FOR A AS BEGIN NEW.X = 1; END^\nSET TERM ; ^\nselect 1 from "
               "rdb$database;"
            << QStringList{"CREATE TRIGGER T FOR A AS BEGIN NEW.X = 1; END", "select 1 from rdb$database"};
        QTest::newRow("terminator inside quotes")
            << "insert into a values ('x;y');insert into \"b;\" values (2);"
            << QStringList{"insert into a values ('x;y')", "insert into \"b;\" values (2)"};
        // Line comments vanish entirely, while a block comment inside a statement is kept in its
        // text.
        QTest::newRow("comments do not end statements")
            << "-- heading; still a comment\ninsert into a values (1) /* a ; b */;\n-- tail"
            << QStringList{"insert into a values (1) /* a ; b */"};
        QTest::newRow("commit and autoddl dropped")
            << "SET AUTODDL ON;\ninsert into a values (1);\nCOMMIT;\ncommit work;"
            << QStringList{"insert into a values (1)"};
        QTest::newRow("last statement without terminator")
            << "insert into a values (1)" << QStringList{"insert into a values (1)"};
        QTest::newRow("empty") << "\r\n  \r\n" << QStringList{};
        // A doubled quote inside a literal does not close it, so the semicolon that follows is
        // still part of the text.
        QTest::newRow("doubled quote") << "insert into a values ('it''s; fine');x;"
                                       << QStringList{"insert into a values ('it''s; fine')", "x"};
    }
    void split() {
        QFETCH(QString, script);
        QTEST(Db::SplitScript(script), "statements");
    }
};

QTEST_GUILESS_MAIN(TestScriptSplit)
#include "tst_scriptsplit.moc"
