/*
 * Drives the notes page on a back-office desk, calling its menu and action handlers directly and
 * reading back both the widgets and the stored note rows. Each test gets a new desk and a scoped
 * clock fixed at kNow from init, with the note table emptied; cleanup drops the clock before the
 * desk. Bodies are stored with CR LF breaks while the editor shows LF, so the tests check the
 * editor text and the stored text separately.
 */
#include "backoffice/notes/NotesForm.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/state/Clock.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "widgets/dbcontrols/DetailControls.h"
#include "widgets/page/PageRegistry.h"

#include <QPlainTextEdit>
#include <QtTest>

namespace {
const QDateTime kNow(QDate(2024, 2, 9), QTime(13, 5, 7));
}

class TestNotesForm : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::BackOfficeDesk> m_desk;
    // While this object lives, page code that reads the clock gets kNow; cleanup resets it before
    // the desk.
    std::unique_ptr<Clock::ScopedClock> m_clock;
    Db::Database& db() { return m_desk->dm.co(); }

    // Both dates are daysBack days before kNow, so the note with 0 is the newest and the one the
    // page opens on.
    void addNote(const QString& title, const QString& body, int daysBack) {
        Db::Sql::exec(db(),
                      QStringLiteral("insert into note (title, keywords, body, cdate, mdate) values (?, ?, ?, ?, ?)"),
                      {title, QString(), body, kNow.addDays(-daysBack), kNow.addDays(-daysBack)});
    }
    // The anchor goes to from and the position to to; equal values place the caret with no
    // selection.
    static void selectBody(QPlainTextEdit* body, int from, int to) {
        QTextCursor c = body->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        body->setTextCursor(c);
    }
    QString storedBody(const QString& title) {
        return Db::Sql::value(db(), QStringLiteral("select body from note where title = ?"), {title}).toString();
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init() {
        m_desk = std::make_unique<TestSupport::BackOfficeDesk>();
        QVERIFY2(m_desk->ok(), qPrintable(m_desk->error()));
        m_clock = std::make_unique<Clock::ScopedClock>(kNow);
        Db::Sql::exec(db(), QStringLiteral("delete from note"));
    }
    void cleanup() {
        m_clock.reset();
        m_desk.reset();
    }

    // Evaluate writes "=" and the value behind the selection, and Save keeps it with CR LF line breaks;
    // a failing formula writes nothing.
    void evaluateAndSave() {
        TestSupport::RecordingPrompt prompt;
        addNote(QStringLiteral("Sums"), QStringLiteral("2*3\r\nupper(\"ab\")\r\n2 * -3"), 0);
        TfrmNotes page(m_desk->dm);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.mmoBody->toPlainText(), QStringLiteral("2*3\nupper(\"ab\")\n2 * -3"));
        // Each selection is taken after the earlier insertions: =6 moves the second line from 4 to
        // 6, and with =AB added the third line starts at 21 instead of 16.
        selectBody(page.mmoBody, 0, 3);
        page.mniEvaluateClick();
        selectBody(page.mmoBody, 6, 17);
        page.mniEvaluateClick();
        selectBody(page.mmoBody, 21, 27);
        page.mniEvaluateClick();
        QCOMPARE(page.mmoBody->toPlainText(), QStringLiteral("2*3=6\nupper(\"ab\")=AB\n2 * -3"));
        page.actSaveExecute();
        QCOMPARE(storedBody(QStringLiteral("Sums")), QStringLiteral("2*3=6\r\nupper(\"ab\")=AB\r\n2 * -3"));
        QVERIFY(prompt.errors.isEmpty());
    }

    // Ctrl and a click inside [Shopping list] opens that note; Navigate Back returns, and again.
    void linksAndBack() {
        addNote(QStringLiteral("Shopping list"), QStringLiteral("milk"), 1);
        addNote(QStringLiteral("Week plan"), QStringLiteral("buy: [Shopping list] today"), 0);
        TfrmNotes page(m_desk->dm);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.edtTitle->text(), QStringLiteral("Week plan"));
        // Offset 10 lies inside [Shopping list] in Week plan's body; FollowLinkAt does what the
        // Ctrl-click does.
        page.FollowLinkAt(10);
        QCOMPARE(page.edtTitle->text(), QStringLiteral("Shopping list"));
        QCOMPARE(page.mmoBody->toPlainText(), QStringLiteral("milk"));
        page.mniNavigateBackClick();
        QCOMPARE(page.edtTitle->text(), QStringLiteral("Week plan"));
        page.mniNavigateBackClick();
        QCOMPARE(page.edtTitle->text(), QStringLiteral("Shopping list"));
    }

    // Delete asks first; on an empty list it asks nothing. Add takes the clock's time.
    void addAndDelete() {
        TestSupport::RecordingPrompt prompt;
        TfrmNotes page(m_desk->dm);
        int asked = 0;
        // Replaces the question with one that counts its calls and always answers yes.
        page.SetAsk([&](const QString&) { return ++asked, true; });
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The table was emptied in init, so this Delete must not ask.
        page.actDeleteExecute();
        QCOMPARE(asked, 0);
        page.actAddExecute();
        QTest::keyClicks(page.edtTitle, QStringLiteral("Fresh"));
        page.mmoBody->setPlainText(QStringLiteral("a\nb"));
        page.actSaveExecute();
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join(QLatin1Char('\n'))));
        QCOMPARE(storedBody(QStringLiteral("Fresh")), QStringLiteral("a\r\nb"));
        // cdate equals kNow because the scoped clock, not the system time, stamps the note on Add.
        QCOMPARE(Db::Sql::value(db(), QStringLiteral("select cdate from note")).toDateTime(), kNow);
        // Ctrl+Alt+D in the body is Delete Note.
        QTest::keyClick(page.mmoBody, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(asked, 1);
        QCOMPARE(Db::Sql::value(db(), QStringLiteral("select count(*) from note")).toInt(), 0);
    }

    // Duplicate Line on a one-line body gives an empty line, the line twice and an empty line.
    void duplicateLine() {
        addNote(QStringLiteral("One"), QStringLiteral("abc"), 0);
        TfrmNotes page(m_desk->dm);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Caret at 1 with no selection, inside the only line, abc.
        selectBody(page.mmoBody, 1, 1);
        page.mniDuplicateLineClick();
        QCOMPARE(page.mmoBody->toPlainText(), QStringLiteral("\nabc\nabc\n"));
        page.actSaveExecute();
        // Each LF in the editor text, including the leading and trailing ones, is stored as CR LF.
        QCOMPARE(storedBody(QStringLiteral("One")), QStringLiteral("\r\nabc\r\nabc\r\n"));
    }
};

QTEST_MAIN(TestNotesForm)
#include "tst_notesform.moc"
