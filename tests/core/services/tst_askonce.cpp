/*
 * Tests AskOnce, which settles a yes/no question either from stored settings or by asking through
 * the installed IAsker, and may store the reply. Each question's QuestionInfo gives member
 * pointers to its ask flag and, for some questions, its answer flag in ProgramSettings, plus the
 * box preset and the setting keys. FakeAsker stands in for the window: it installs itself for its
 * lifetime, returns a set reply and records what it was asked. The cases cover the reply table, a
 * ticked No, running with no window, the program-wide settings and their keys, saving to the file,
 * and the texts with translation.
 */
#include "core/services/AskOnce.h"
#include "core/config/ConfigFile.h"
#include "core/text/Tr.h"

#include <QtTest>

using namespace Tip;
using POSUtils::ProgramSettings;

namespace {

// Answers as told and records what it was asked.
class FakeAsker : public IAsker {
public:
    // Construction installs this object as the asker and keeps the one it replaced; destruction
    // puts that one back.
    FakeAsker() { m_previous = SetAsker(this); }
    ~FakeAsker() override { SetAsker(m_previous); }
    // Given back by every Ask; each test sets it before the call.
    Reply reply;
    QStringList texts;
    QList<bool> presets;
    Reply Ask(const QString& text, bool dontShowPreset) override {
        texts << text;
        presets << dontShowPreset;
        return reply;
    }

private:
    IAsker* m_previous = nullptr;
};

// Every setting but the question's own two, which the caller compares itself.
ProgramSettings withoutQuestion(ProgramSettings s, const QuestionInfo& q) {
    // Clearing the question's flags through its member pointers in both copies lets everything
    // else be compared whole; answer may be null.
    s.*q.ask = false;
    if (q.answer)
        s.*q.answer = false;
    return s;
}

} // namespace

// Needed so Question can be a column type in the data table.
Q_DECLARE_METATYPE(Tip::Question)

class TestAskOnce : public QObject {
    Q_OBJECT

private slots:
    // Each question under the combinations of flag, reply and box: what is shown, what is returned
    // and which settings it leaves.
    void contract_data() {
        QTest::addColumn<Question>("question");
        QTest::addColumn<bool>("askBefore");
        QTest::addColumn<bool>("answerBefore");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("dontShow");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("askAfter");
        QTest::addColumn<bool>("answerAfter");
        const auto close = Question::CloseOrderAfterPrint;
        const auto print = Question::PrintBillAfterCloseOrder;
        const auto feedback = Question::Feedback;
        // Columns: question, stored ask flag, stored answer, reply Yes, box ticked, then expected
        // shown, result, ask flag and answer. A ticked box turns the ask flag off, and the reply
        // is stored as the answer whether or not the box is ticked.
        QTest::newRow("181 yes, box kept") << close << true << false << true << true << true << true << false << true;
        QTest::newRow("181 no, box kept") << close << true << true << false << true << true << false << false << false;
        QTest::newRow("181 yes, box cleared")
            << close << true << false << true << false << true << true << true << true;
        // With the ask flag off nothing is shown and the stored answer is returned unchanged.
        QTest::newRow("181 off: stored no")
            << close << false << false << true << false << false << false << false << false;
        QTest::newRow("181 off: stored yes")
            << close << false << true << false << false << false << true << false << true;
        QTest::newRow("287 yes") << print << true << false << true << true << true << true << false << true;
        QTest::newRow("287 closed, box cleared")
            << print << true << true << false << false << true << false << true << false;
        QTest::newRow("287 off: stored yes")
            << print << false << true << false << false << false << true << false << true;
        // Rows are named by the question's text number; texts() looks up 181 for the close-order
        // question.
        QTest::newRow("519 yes, box clear")
            << feedback << true << false << true << false << true << true << true << false;
        QTest::newRow("519 no, box ticked")
            << feedback << true << false << false << true << true << false << false << false;
        QTest::newRow("519 off") << feedback << false << false << true << false << false << false << false << false;
    }
    void contract() {
        QFETCH(Question, question);
        QFETCH(bool, askBefore);
        QFETCH(bool, answerBefore);
        QFETCH(bool, yes);
        QFETCH(bool, dontShow);
        QFETCH(bool, shown);
        QFETCH(bool, result);
        QFETCH(bool, askAfter);
        QFETCH(bool, answerAfter);
        const QuestionInfo& q = Info(question);
        ProgramSettings s;
        s.CloseOrderAfterPrint = s.PrintBillAfterCloseOrder = true; // others must stay as they are
        s.*q.ask = askBefore;
        if (q.answer)
            s.*q.answer = answerBefore;
        // Kept whole so fields outside the question can be checked afterwards.
        const ProgramSettings before = s;
        FakeAsker asker;
        asker.reply = {yes, dontShow};

        QCOMPARE(AskOnce(question, s), result);
        QCOMPARE(asker.texts.size(), shown ? 1 : 0);
        if (shown) {
            QCOMPARE(asker.texts.first(), QuestionText(question));
            // The box starts as the question's preset.
            QCOMPARE(asker.presets.first(), q.dontShowPreset);
        }
        QCOMPARE(s.*q.ask, askAfter);
        // Compared only when the question has an answer member.
        if (q.answer)
            QCOMPARE(s.*q.answer, answerAfter);
        QVERIFY(withoutQuestion(s, q) == withoutQuestion(before, q));
    }

    // Ticking the box and answering No to 181: later printed bills never close the order and the
    // question stays away until the ask setting is switched on again.
    void closeOrderTickedNoStaysAway() {
        ProgramSettings s; // the defaults: ask on, close on
        QVERIFY(s.AskForCloseOrder && s.CloseOrderAfterPrint);
        FakeAsker asker;
        asker.reply = {false, true};
        QVERIFY(!AskOnce(Question::CloseOrderAfterPrint, s));
        // After No with the box ticked the question is never shown again, so these Yes replies are
        // never seen and each call returns the stored No.
        asker.reply = {true, false};
        for (int i = 0; i < 3; ++i)
            QVERIFY(!AskOnce(Question::CloseOrderAfterPrint, s));
        QCOMPARE(asker.texts.size(), 1);
        s.AskForCloseOrder = true; // the preferences window switches it on again
        QVERIFY(AskOnce(Question::CloseOrderAfterPrint, s));
        QCOMPARE(asker.texts.size(), 2);
    }

    // Without a window nothing is asked and nothing changes.
    void noAskerChangesNothing() {
        QVERIFY(!Asker());
        ProgramSettings s;
        const ProgramSettings before = s;
        // Without an asker the close-order question still gives true and the other two false, and
        // s stays equal to before.
        QVERIFY(AskOnce(Question::CloseOrderAfterPrint, s));
        QVERIFY(!AskOnce(Question::PrintBillAfterCloseOrder, s));
        QVERIFY(!AskOnce(Question::Feedback, s));
        QVERIFY(s == before);
    }

    // The program-wide record is the one changed by the short form, and the keys named are the
    // settings' own (saved with them at shut-down).
    void programSettingsAndKeys() {
        POSUtils::ScopedSettings scope;
        FakeAsker asker;
        asker.reply = {true, true};
        // The one-argument form works on the program-wide settings: Yes with the box ticked stores
        // the answer and turns the ask flag off there.
        QVERIFY(AskOnce(Question::PrintBillAfterCloseOrder));
        QVERIFY(POSUtils::Settings().PrintBillAfterCloseOrder);
        QVERIFY(!POSUtils::Settings().AskForPrintBillAfterCloseOrder);

        for (Question question :
             {Question::CloseOrderAfterPrint, Question::PrintBillAfterCloseOrder, Question::Feedback}) {
            const QuestionInfo& q = Info(question);
            // Each key must find a main setting whose member pointer matches QuestionInfo's, and
            // the ask setting defaults to true.
            const POSUtils::SettingKey* ask = POSUtils::FindMainSettingKey(QLatin1String(q.askKey));
            QVERIFY2(ask, q.askKey);
            QVERIFY(std::get<bool ProgramSettings::*>(ask->member) == q.ask);
            QCOMPARE(ask->defaultValue.toBool(), true);
            if (q.answerKey) {
                const POSUtils::SettingKey* answer = POSUtils::FindMainSettingKey(QLatin1String(q.answerKey));
                QVERIFY2(answer, q.answerKey);
                QVERIFY(std::get<bool ProgramSettings::*>(answer->member) == q.answer);
            }
        }
    }

    // An answer is a setting change: the configuration file holds it at once, not only at exit.
    void answerReachesTheFileAtOnce() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shop.cfg"));
        ScopedConfigIni scope;
        // The file does not exist yet when loaded; it must appear as soon as the answer is stored.
        QVERIFY(POSUtils::LoadSettingsFile(path));
        POSUtils::ScopedSettings settings;
        POSUtils::EditSettings().AskForCloseOrder = true;
        POSUtils::EditSettings().CloseOrderAfterPrint = false;
        FakeAsker asker;
        asker.reply = {true, true};
        QVERIFY(AskOnce(Question::CloseOrderAfterPrint));
        QVERIFY(QFile::exists(path));
        QVERIFY(POSUtils::LoadSettingsFile(path));
        // The fallback passed to ReadBool is the opposite of the expected value, so a key missing
        // from the file fails the check.
        QCOMPARE(POSUtils::ConfigIni()->ReadBool(QStringLiteral("Main"), QStringLiteral("AskForCloseOrder"), true),
                 false);
        QCOMPARE(POSUtils::ConfigIni()->ReadBool(QStringLiteral("Main"), QStringLiteral("CloseOrderAfterPrint"), false),
                 true);
        // Not asked: nothing to write.
        QVERIFY(QFile::remove(path));
        // The ask flag is now off, so the stored Yes comes back without a question and no file is
        // written.
        QVERIFY(AskOnce(Question::CloseOrderAfterPrint));
        QVERIFY(!QFile::exists(path));
    }

    void texts() {
        const QString print = QuestionText(Question::PrintBillAfterCloseOrder);
        QVERIFY(print.startsWith(QStringLiteral("You just took payment in full and ready to close order.")));
        QVERIFY(print.contains(QStringLiteral("now?\n\nYou can always change this option in main menu - "
                                              "Configuration \u2013 Preferences - Order.\n\nPlease press Yes")));
        // Paragraph breaks are bare line feeds, with no carriage return.
        QVERIFY(!print.contains(QLatin1Char('\r')));
        QVERIFY(QuestionText(Question::CloseOrderAfterPrint)
                    .endsWith(QStringLiteral(
                        "Preferences.\n\nPlease press Yes for closing the order or No in opposite case.")));
        QVERIFY(QuestionText(Question::Feedback).contains(QStringLiteral("program.\n\nWould you like")));

        // A language's text replaces the English one.
        const TranslationLookup previous = SetTranslationLookup([](int id) -> std::optional<QString> {
            // Only 181, the close-order question, gets a text; any other id falls back to English,
            // as the Feedback text shows.
            if (id == 181)
                return QStringLiteral("Rechnung gedruckt.\nBestellung schließen?");
            return std::nullopt;
        });
        const QString translated = QuestionText(Question::CloseOrderAfterPrint);
        const QString feedback = QuestionText(Question::Feedback);
        // The previous lookup goes back before the checks, since a failing QCOMPARE returns at
        // once and would leave the fake lookup in place.
        SetTranslationLookup(previous);
        QCOMPARE(translated, QStringLiteral("Rechnung gedruckt.\nBestellung schließen?"));
        QVERIFY(feedback.startsWith(QStringLiteral("You just tried our program.")));
    }
};

QTEST_GUILESS_MAIN(TestAskOnce)
#include "tst_askonce.moc"
