/*
 * Tests the TfrmTip question window and the Tip helpers that use it. Each case that opens the
 * window first registers an OnModal callback, which runs on the TfrmTip once it is up: it reads
 * what the window shows and then acts to close it. Only after that does the test make the blocking
 * call (Ask or AskOnce), whose result is checked once it returns. The other cases build a TfrmTip
 * directly to check its fixed layout and how the message font shrinks to fit. One case translates
 * the window through text-id tags from a temporary language file, and the last installs the window
 * as the asker used by Tip::AskOnce.
 */
#include "ModalDriver.h"

#include "core/i18n/Translator.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/choose/Tip.h"
#include "widgets/i18n/FormTranslator.h"

#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::OnModal;
using Act = std::function<void(TfrmTip*)>;

class TestTip : public QObject {
    Q_OBJECT

private slots:
    // Yes only for the Yes button; the box's state as the window closed.
    void answers_data() {
        // preset is the box's starting tick passed to Ask; each row also checks that the window
        // really showed it.
        QTest::addColumn<bool>("preset");
        QTest::addColumn<Act>("act");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("dontShow");
        QTest::newRow("yes") << true << Act([](TfrmTip* f) { f->btnYes->click(); }) << true << true;
        QTest::newRow("no") << true << Act([](TfrmTip* f) { f->btnNo->click(); }) << false << true;
        // Closing by the close box or by Escape answers no but keeps whatever the box showed; the
        // escape row starts unticked to prove the box is not forced on.
        QTest::newRow("closed") << true << Act([](TfrmTip* f) { f->close(); }) << false << true;
        QTest::newRow("escape") << false << Act([](TfrmTip* f) { QTest::keyClick(f, Qt::Key_Escape); }) << false
                                << false;
        // The last two rows click the box before answering, so dontShow comes back as the opposite
        // of preset.
        QTest::newRow("box ticked, yes") << false << Act([](TfrmTip* f) {
            f->chkDontShow->click();
            f->btnYes->click();
        }) << true << true;
        QTest::newRow("box cleared, no") << true << Act([](TfrmTip* f) {
            f->chkDontShow->click();
            f->btnNo->click();
        }) << false << false;
    }
    void answers() {
        QFETCH(bool, preset);
        QFETCH(Act, act);
        QFETCH(bool, yes);
        QFETCH(bool, dontShow);
        TfrmTip tip;
        // Starts as the opposite of preset, so the QCOMPARE below fails if the callback never ran.
        bool presetSeen = !preset;
        QString shown;
        // Registered before Ask because Ask blocks until the window closes; the reads come before
        // act, since act closes the window.
        OnModal<TfrmTip>([&](TfrmTip* f) {
            presetSeen = f->chkDontShow->isChecked();
            shown = f->lblMessage->text();
            act(f);
        });
        const Tip::Reply reply = tip.Ask(QStringLiteral("Print now?"), preset);
        QCOMPARE(presetSeen, preset);
        QCOMPARE(shown, QStringLiteral("Print now?"));
        QCOMPARE(reply.yes, yes);
        QCOMPARE(reply.dontShow, dontShow);
    }

    // The window as designed.
    void look() {
        TfrmTip tip;
        QCOMPARE(tip.windowTitle(), QStringLiteral("Ask"));
        QCOMPARE(tip.size(), QSize(339, 194));
        QCOMPARE(tip.minimumSize(), tip.maximumSize());
        QCOMPARE(tip.lblMessage->geometry(), QRect(8, 8, 321, 121));
        QVERIFY(tip.lblMessage->wordWrap());
        QCOMPARE(tip.lblMessage->alignment(), Qt::AlignCenter);
        // The modal results the two buttons hand back are checked as plain numbers.
        QCOMPARE(tip.btnYes->ModalResult(), 6);
        QCOMPARE(tip.btnNo->ModalResult(), 7);
        QCOMPARE(tip.btnYes->NumGlyphs(), 2);
        QVERIFY(!tip.btnYes->Glyph().isNull());
        QVERIFY(!tip.btnNo->Glyph().isNull());
        QCOMPARE(tip.btnYes->Caption(), QStringLiteral("Yes"));
        QCOMPARE(tip.btnNo->Caption(), QStringLiteral("No"));
        QCOMPARE(tip.chkDontShow->text(), QStringLiteral("Dont show me this message again"));
        // These tags are the text ids that translated() fills from the language file: 136 gives
        // the title, 137 Yes, 138 No and 139 the box.
        QCOMPARE(tip.property("tag").toInt(), 136);
        QCOMPARE(tip.btnYes->property("tag").toInt(), 137);
        QCOMPARE(tip.btnNo->property("tag").toInt(), 138);
        QCOMPARE(tip.chkDontShow->property("tag").toInt(), 139);
        // Below the message, inside the window, apart from each other.
        for (QWidget* w : QList<QWidget*>{tip.btnYes, tip.btnNo, tip.chkDontShow}) {
            QVERIFY(w->y() >= tip.lblMessage->geometry().bottom());
            QVERIFY(QRect(QPoint(), tip.size()).contains(w->geometry()));
        }
        QVERIFY(!tip.btnYes->geometry().intersects(tip.btnNo->geometry()));
        QVERIFY(tip.chkDontShow->y() >= tip.btnYes->geometry().bottom());
    }

    // Every question fits the label; a short one keeps the window's font.
    void messageFits() {
        TfrmTip tip;
        const QFont designed = tip.font();
        for (Tip::Question q :
             {Tip::Question::CloseOrderAfterPrint, Tip::Question::PrintBillAfterCloseOrder, Tip::Question::Feedback}) {
            // SetMessage may shrink the label's font, so the label's current font is measured
            // after each question is set, not the designed one.
            const QString text = Tip::QuestionText(q);
            tip.SetMessage(text);
            const QRect room(QPoint(), tip.lblMessage->size());
            // The text is wrapped and centred in a rectangle the size of the label; the height it
            // needs must not exceed the label's height.
            QVERIFY(QFontMetrics(tip.lblMessage->font())
                        .boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, text)
                        .height() <= room.height());
            // Shrinking stops at 6 points, even if a long question would need smaller.
            QVERIFY(tip.lblMessage->font().pointSizeF() >= 6);
        }
        // A short text after the long questions must bring the designed size back, so a shrink
        // from an earlier message does not carry over.
        tip.SetMessage(QStringLiteral("Print?"));
        QCOMPARE(tip.lblMessage->font().pointSizeF(), designed.pointSizeF());
    }

    // Translated by its text ids as it appears; the question set by the caller stays.
    void translated() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("German.lng")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The lblMessage entry under [TfrmTip] is there to show that a per-control entry does not
        // replace the message passed to Ask.
        file.write("[Strings]\nLanguageName=Deutsch\n136=Frage\n137=Ja\n138=Nein\n"
                   "139=Diese Meldung nicht mehr zeigen\n[TfrmTip]\nlblMessage=Beschriftung\n");
        file.close();
        // Form translation is installed before the window is built, so the tags are translated as
        // it appears, and removed before the checks.
        agTranslator::InstallFormTranslation();
        agTranslator::ResetPreset();
        TagTranslator translator;
        translator.SetDirectory(dir.path());
        translator.SetLanguage(QStringLiteral("Deutsch"));
        TfrmTip tip;
        QStringList seen;
        OnModal<TfrmTip>([&](TfrmTip* f) {
            seen << f->windowTitle() << f->btnYes->Caption() << f->btnNo->Caption() << f->chkDontShow->text()
                 << f->lblMessage->text();
            f->btnYes->click();
        });
        QVERIFY(tip.Ask(QStringLiteral("Rechnung drucken?"), true).yes);
        agTranslator::RemoveFormTranslation();
        // Title, buttons and box come from ids 136 to 139; the message is the caller's text
        // despite the lblMessage entry.
        QCOMPARE(seen, (QStringList{"Frage", "Ja", "Nein", "Diese Meldung nicht mehr zeigen", "Rechnung drucken?"}));
    }

    // Installed as the asker, the window serves the ask-once questions until it is freed.
    void servesAskOnce() {
        POSUtils::ProgramSettings s;
        {
            TfrmTip tip;
            // The inner scope ends the window's life, so the check after it can see the asker
            // pointer cleared by the destructor.
            tip.InstallAsAsker();
            QString shown;
            OnModal<TfrmTip>([&](TfrmTip* f) {
                shown = f->lblMessage->text();
                f->btnNo->click(); // the box stays ticked as preset
            });
            // AskOnce returns the yes answer; a No with the box ticked leaves both settings false.
            QVERIFY(!Tip::AskOnce(Tip::Question::CloseOrderAfterPrint, s));
            QCOMPARE(shown, Tip::QuestionText(Tip::Question::CloseOrderAfterPrint));
            QVERIFY(!s.AskForCloseOrder);
            QVERIFY(!s.CloseOrderAfterPrint);
            QCOMPARE(Tip::Asker(), &tip);
        }
        // Once the window is freed, AskOnce has no window to ask through.
        QVERIFY(!Tip::Asker());
    }
};

QTEST_MAIN(TestTip)
#include "tst_tip.moc"
