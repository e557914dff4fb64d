/*
 * Tests the note logic and its text helpers against a fresh copy of the template database, with
 * the clock passed in as a lambda so stored and compared times are fixed. Each test gets its own
 * copy and connection from init, which also empties the note table, and cleanup drops the
 * connection before the copy. The list tests build notes with addNote and read titles back through
 * titles. The body, list, formula and link tests call free functions on plain strings and need no
 * database.
 */
#include "backoffice/notes/Notes.h"

#include "core/db/Sql.h"
#include "support/TestDb.h"

#include <QtTest>

namespace {
// Fixed clock for every test: search order and stored times are compared against offsets from it,
// so the real time must never reach the logic.
const QDateTime kNow(QDate(2024, 2, 9), QTime(13, 5, 7));
}

// Holds one database copy and one connection per test; both are unique_ptrs so init can build them
// anew and cleanup can destroy them in a set order.
class TestNotes : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    // The connection to the copy; cleanup resets it before m_copy so the connection is closed
    // before the copy goes.
    std::unique_ptr<Db::Database> m_db;

    // Gives the note the same time as its created and modified date, so its place in the
    // newest-first list follows changed. The body is written with CR LF breaks. Returns the new
    // noteid.
    int addNote(const QString& title, const QString& keywords, const QDateTime& changed) {
        return Db::Sql::insertReturning(*m_db,
                                        QStringLiteral("insert into note (title, keywords, body, cdate, mdate) "
                                                       "values (?, ?, ?, ?, ?) returning noteid"),
                                        {title, keywords, QStringLiteral("line 1\r\nline 2"), changed, changed},
                                        QStringLiteral("NOTEID"))
            .toInt();
    }
    static QStringList titles(Db::DataSet& ds) {
        QStringList list;
        // Moves to the first row and keeps going while first/next succeed and eof is not reached,
        // so an empty set gives an empty list.
        for (bool ok = ds.first(); ok && !ds.eof(); ok = ds.next())
            list << ds.value(QStringLiteral("TITLE")).toString();
        return list;
    }

private slots:
    // US English as the default locale, so locale-dependent formatting does not vary with the
    // machine running the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        m_db = std::make_unique<Db::Database>();
        QVERIFY(m_db->open(Db::ParseLocation(m_copy->path())));
        // The template may already hold notes; removing them leaves only what each test adds, so
        // title lists and counts are exact.
        Db::Sql::exec(*m_db, QStringLiteral("delete from note"));
    }
    // Reverse of init: the connection goes before the copy it points at.
    void cleanup() {
        m_db.reset();
        m_copy.reset();
    }

    // A note is found when its title holds the whole search text, or its keywords hold every word;
    // the list is newest change first. Quotes and wildcards in a search are plain text.
    void search_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("found");
        // An empty search lists all four, newest mdate first: Milk order was changed at kNow,
        // Shopping list one day back, It's done two days back and 100% sure three.
        QTest::newRow("all") << "" << QStringList{"Milk order", "Shopping list", "It's done", "100% sure"};
        QTest::newRow("title holds the words in order") << "shopping list" << QStringList{"Shopping list"};
        // Leading, trailing and doubled spaces are dropped: weekly and dairy both occur in Milk
        // order's keywords, in a different order, and SearchText is compared with the trimmed
        // text.
        QTest::newRow("keywords hold each word") << "  weekly dairy " << QStringList{"Milk order"};
        QTest::newRow("one keyword missing") << "dairy monthly" << QStringList{};
        // A title must hold the whole search as one piece, so reversed words find nothing;
        // Shopping list's only keyword is food.
        QTest::newRow("words out of order in the title") << "list shopping" << QStringList{};
        QTest::newRow("single quote") << "it's" << QStringList{"It's done"};
        // As a wildcard % would match every title; as text only 100% sure contains 0%.
        QTest::newRow("percent is text") << "0%" << QStringList{"100% sure"};
        // As a wildcard _ would match the space in Milk order; as text no title contains it.
        QTest::newRow("underscore is text") << "milk_order" << QStringList{};
    }
    void search() {
        QFETCH(QString, search);
        QFETCH(QStringList, found);
        addNote(QStringLiteral("100% sure"), QString(), kNow.addDays(-3));
        addNote(QStringLiteral("It's done"), QString(), kNow.addDays(-2));
        addNote(QStringLiteral("Shopping list"), QStringLiteral("food"), kNow.addDays(-1));
        addNote(QStringLiteral("Milk order"), QStringLiteral("dairy weekly supplier"), kNow);
        // The clock is passed in, so the logic never reads the real time.
        Notes::TNotesLogic logic(*m_db, [] { return kNow; });
        logic.Search(search);
        QCOMPARE(logic.SearchText(), search.trimmed());
        QCOMPARE(titles(logic.Data()), found);
    }

    // Add stamps both dates with the clock, Save stamps the change again; Delete asks first and an
    // empty list asks nothing.
    void addSaveDelete() {
        QDateTime now = kNow;
        // now is captured by reference, so changing it later moves the clock the logic sees
        // between Add and Save.
        Notes::TNotesLogic logic(*m_db, [&now] { return now; });
        logic.Clear();
        int asked = 0;
        // Clear leaves an empty list; Delete there returns false without calling the question, so
        // asked stays 0.
        QVERIFY(!logic.Delete([&](const QString&) { return ++asked, true; }));
        QCOMPARE(asked, 0);

        QVERIFY(logic.Add());
        Db::DataSet& ds = logic.Data();
        QVERIFY(ds.setValue(QStringLiteral("TITLE"), QStringLiteral("Recipe")));
        QVERIFY(ds.setValue(QStringLiteral("BODY"), QStringLiteral("a\r\nb")));
        // Moving the clock 60 seconds before Save shows that cdate keeps the time of Add while
        // mdate takes the time of Save.
        now = kNow.addSecs(60);
        QVERIFY2(logic.Save(), qPrintable(logic.LastError()));
        QSqlQuery q = Db::Sql::select(*m_db, QStringLiteral("select title, body, cdate, mdate from note"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Recipe"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("a\r\nb"));
        QCOMPARE(q.value(2).toDateTime(), kNow);
        QCOMPARE(q.value(3).toDateTime(), kNow.addSecs(60));

        // A question answered no leaves the note: Delete returns false and the count stays 1. The
        // next call, answered yes, removes it, and asked reaches 2 over both calls.
        QVERIFY(!logic.Delete([&](const QString&) { return ++asked, false; }));
        QCOMPARE(Db::Sql::value(*m_db, QStringLiteral("select count(*) from note")).toInt(), 1);
        QVERIFY(logic.Delete([&](const QString&) { return ++asked, true; }));
        QCOMPARE(asked, 2);
        QCOMPARE(Db::Sql::value(*m_db, QStringLiteral("select count(*) from note")).toInt(), 0);
    }

    // A link opens the note of its title; Navigate Back returns, and again goes back to the linked note.
    void navigateAndBack() {
        addNote(QStringLiteral("Shopping list"), QString(), kNow.addDays(-1));
        addNote(QStringLiteral("Week plan"), QString(), kNow);
        Notes::TNotesLogic logic(*m_db, [] { return kNow; });
        logic.Clear();
        // After Clear the current note is the newest one, Week plan.
        QCOMPARE(logic.Data().value(QStringLiteral("TITLE")).toString(), QStringLiteral("Week plan"));
        logic.NavigateTo(QStringLiteral("Shopping list"));
        QCOMPARE(titles(logic.Data()), QStringList{QStringLiteral("Shopping list")});
        QVERIFY(logic.NavigateBack());
        QCOMPARE(titles(logic.Data()), QStringList{QStringLiteral("Week plan")});
        QVERIFY(logic.NavigateBack());
        QCOMPARE(titles(logic.Data()), QStringList{QStringLiteral("Shopping list")});
        // A title with a quote is a title like any other.
        logic.NavigateTo(QStringLiteral("Bob's"));
        QVERIFY(logic.Data().isEmpty());
    }

    void bodyCommands_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("newCaret");
        QTest::newRow("duplicate the only line") << "duplicate"
                                                 << "abc" << 1 << "\nabc\nabc\n"
                                                 << 1;
        QTest::newRow("duplicate a middle line") << "duplicate"
                                                 << "a\nbc\nd" << 3 << "a\nbc\nbc\nd" << 3;
        // Deleting bc at caret 3 removes the line with its break, leaving a and d, and the caret
        // ends at 1, just after a.
        QTest::newRow("delete a middle line") << "deleteLine"
                                              << "a\nbc\nd" << 3 << "a\nd" << 1;
        QTest::newRow("delete the first line") << "deleteLine"
                                               << "a\nb" << 0 << "\nb" << 0;
        // Deleting the last line b keeps a trailing newline, and the caret goes to 1.
        QTest::newRow("delete the last line") << "deleteLine"
                                              << "a\nb" << 3 << "a\n"
                                              << 1;
        QTest::newRow("delete until the line end") << "deleteToEnd"
                                                   << "abc\nd" << 1 << "a\nd" << 1;
        QTest::newRow("delete until the end of the last line") << "deleteToEnd"
                                                               << "abc" << 1 << "a\n"
                                                               << 1;
        // A caret of 99 past a text of length 3 still acts on the only line, giving a bare newline
        // and caret 0.
        QTest::newRow("caret beyond the text") << "deleteLine"
                                               << "abc" << 99 << "\n"
                                               << 0;
    }
    void bodyCommands() {
        QFETCH(QString, command);
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, result);
        QFETCH(int, newCaret);
        // Picks the helper by the command column; any command other than duplicate and deleteLine
        // goes to DeleteUntilEndOfLine.
        const Notes::BodyEdit edit = command == QLatin1String("duplicate") ? Notes::DuplicateLine(text, caret)
                                     : command == QLatin1String("deleteLine")
                                         ? Notes::DeleteLine(text, caret)
                                         : Notes::DeleteUntilEndOfLine(text, caret);
        QCOMPARE(edit.text, result);
        QCOMPARE(edit.caret, newCaret);
    }

    void lists() {
        QCOMPARE(Notes::BulletedList(QStringLiteral("milk\nbread")), QStringLiteral("* milk\n* bread"));
        // A trailing newline counts as one more empty line, so two items plus the break give 1.,
        // 2. and an empty 3.
        QCOMPARE(Notes::NumberedList(QStringLiteral("milk\nbread\n")), QStringLiteral("1. milk\n2. bread\n3. "));
        // The separator is 72 equals signs followed by a newline.
        QCOMPARE(Notes::LineSeparator(), QString(72, QLatin1Char('=')) + QLatin1Char('\n'));
    }

    void evaluate_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("number") << "2*3"
                                << "=6";
        QTest::newRow("text without quotes") << "upper(\"ab\")"
                                             << "=AB";
        // date reads the clock passed in, not the system time, and is written as year/month/day.
        QTest::newRow("date from the clock") << "date"
                                             << "=2024/02/09";
        // The empty selection, a formula that fails and one whose result is empty text all give an
        // empty suffix, so nothing is written behind the selection.
        QTest::newRow("empty selection") << ""
                                         << "";
        QTest::newRow("failing formula") << "2 * -3"
                                         << "";
        QTest::newRow("empty text") << "\"\""
                                    << "";
    }
    void evaluate() {
        QFETCH(QString, formula);
        QFETCH(QString, suffix);
        QCOMPARE(Notes::EvaluateSuffix(formula, [] { return kNow; }), suffix);
    }

    void links() {
        const QString body = QStringLiteral("see [Shopping list] and www.example.com/page here");
        // Offset 8 lies inside the brackets; offset 2 is in plain text and 40 is inside the web
        // address.
        QCOMPARE(Notes::LinkTitleAt(body, 8), QStringLiteral("Shopping list"));
        QCOMPARE(Notes::LinkTitleAt(body, 2), QString());
        QCOMPARE(Notes::LinkTitleAt(body, 40), QString());
        // Offset 4 lies on b between two bracket pairs, so no title is returned even though [
        // comes before it and ] after it.
        QCOMPARE(Notes::LinkTitleAt(QStringLiteral("[a] b [c]"), 4), QString());
        // Offset 30 lies inside the address, and the whole address is returned.
        QCOMPARE(Notes::WebAddressAt(body, 30), QStringLiteral("www.example.com/page"));
        QCOMPARE(Notes::WebAddressAt(body, 1), QString());
        // Find starts behind the selection, or at the start when nothing is selected; case counts.
        QCOMPARE(Notes::FindNext(body, QStringLiteral("e"), 0), 1);
        // From 3 the search skips the rest of see and the bracketed title, which has no lowercase
        // e, and lands at 28, inside example; the capitalised SEE finds nothing, so -1.
        QCOMPARE(Notes::FindNext(body, QStringLiteral("e"), 3), 28);
        QCOMPARE(Notes::FindNext(body, QStringLiteral("SEE"), 0), -1);
    }
};

QTEST_MAIN(TestNotes)
#include "tst_notes.moc"
