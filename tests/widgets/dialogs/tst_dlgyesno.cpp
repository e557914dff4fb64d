/*
 * Tests the yes/no question window reached through DlgYesNo::AskYesNo and through the Services
 * yes/no service. ask() registers an OnModal callback that records the title, header, question and
 * button captions. It also checks that DlgYesNo::ShownWindow points at the window while it is up,
 * and then runs the row's action. Other cases check how the window answers each key and mouse
 * path, that it is freed afterwards, and its fixed design. They also cover long-question wrapping,
 * centring on screen, and translation of the button captions only. The last case shows the service
 * answering no until DlgYesNo::Service is installed and the previous service is put back.
 */
#include "widgets/choose/ModalDriver.h"

#include "core/i18n/Translator.h"
#include "core/services/YesNo.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dialogs/DlgYesNo.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/panel/VelmorPanel.h"

#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::OnModal;
using Act = std::function<void(TfrmDlgYesNo*)>;

namespace {
// A key as the user types it: to the control that has the focus.
void press(TfrmDlgYesNo* f, Qt::Key key) { QTest::keyClick(f->focusWidget() ? f->focusWidget() : f, key); }
} // namespace

class TestDlgYesNo : public QObject {
    Q_OBJECT

    // Asks, acting on the window once it is up; what the window showed goes to seen.
    bool ask(const Act& act, QStringList* seen = nullptr, QPointer<TfrmDlgYesNo>* window = nullptr) {
        // Capturing by reference works because AskYesNo below blocks until the callback has closed
        // the window.
        OnModal<TfrmDlgYesNo>([&](TfrmDlgYesNo* f) {
            if (seen)
                *seen << f->windowTitle() << f->pnlHeader->Caption() << f->lblQuestion->text() << f->btnYes->Caption()
                      << f->btnNo->Caption();
            if (window)
                *window = f;
            // ShownWindow is read before act, which closes the window; the QVERIFY comes after
            // act, so a failed check cannot leave the modal window open.
            const bool shown = DlgYesNo::ShownWindow() == f;
            act(f);
            QVERIFY(shown);
        });
        // answers() and translated() compare against this fixed title and question.
        return DlgYesNo::AskYesNo(QStringLiteral("Confirmation"), QStringLiteral("Do you want to print deposit?"));
    }

private slots:
    // True only for Yes or Enter; the window is gone afterwards on every path.
    void answers_data() {
        QTest::addColumn<Act>("act");
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes button") << Act([](TfrmDlgYesNo* f) { f->btnYes->click(); }) << true;
        // Return and keypad Enter reach Yes because btnYes is the default button, as look()
        // checks.
        QTest::newRow("enter") << Act([](TfrmDlgYesNo* f) { press(f, Qt::Key_Return); }) << true;
        QTest::newRow("keypad enter") << Act([](TfrmDlgYesNo* f) { press(f, Qt::Key_Enter); }) << true;
        QTest::newRow("mouse on yes") << Act([](TfrmDlgYesNo* f) { QTest::mouseClick(f->btnYes, Qt::LeftButton); })
                                      << true;
        QTest::newRow("no button") << Act([](TfrmDlgYesNo* f) { f->btnNo->click(); }) << false;
        QTest::newRow("mouse on no") << Act([](TfrmDlgYesNo* f) { QTest::mouseClick(f->btnNo, Qt::LeftButton); })
                                     << false;
        QTest::newRow("escape") << Act([](TfrmDlgYesNo* f) { press(f, Qt::Key_Escape); }) << false;
        QTest::newRow("close box") << Act([](TfrmDlgYesNo* f) { f->close(); }) << false;
        // Tab moves the focus from Yes to No, and Return then presses the focused No instead of
        // the default Yes.
        QTest::newRow("tab to no, enter") << Act([](TfrmDlgYesNo* f) {
            press(f, Qt::Key_Tab);
            press(f, Qt::Key_Return);
        }) << false;
    }
    void answers() {
        QFETCH(Act, act);
        QFETCH(bool, yes);
        QPointer<TfrmDlgYesNo> window;
        QStringList seen;
        // Each path must show the caller's title in both the title bar and the header.
        QCOMPARE(ask(act, &seen, &window), yes);
        QCOMPARE(seen, (QStringList{"Confirmation", "Confirmation", "Do you want to print deposit?", "Yes", "No"}));
        // The QPointer turns null once the window is deleted, which proves AskYesNo frees it on
        // this path.
        QVERIFY(!window); // freed
        QVERIFY(!DlgYesNo::ShownWindow());
    }

    // The window as designed.
    void look() {
        TfrmDlgYesNo f;
        QCOMPARE(f.size(), QSize(365, 249));
        QCOMPARE(f.minimumSize(), f.maximumSize());
        QCOMPARE(f.pnlHeader->Role(), QStringLiteral("header"));
        QCOMPARE(f.pnlHeader->geometry(), QRect(0, 0, 365, 44));
        QCOMPARE(f.pnlDetails->Role(), QStringLiteral("details"));
        QCOMPARE(f.pnlButtons->Role(), QStringLiteral("bottombuttons"));
        // The 75-pixel button panel sits at the bottom of the 249-pixel window, from y 174.
        QCOMPARE(f.pnlButtons->geometry(), QRect(0, 249 - 75, 365, 75));
        QCOMPARE(f.lblQuestion->parentWidget(), f.pnlDetails);
        QVERIFY(f.lblQuestion->wordWrap());
        QCOMPARE(f.lblQuestion->font().pixelSize(), 16);
        QVERIFY(f.btnYes->Default());
        QCOMPARE(f.btnYes->ModalResult(), TfrmDlgYesNo::mrOk);
        QCOMPARE(f.btnNo->ModalResult(), TfrmDlgYesNo::mrCancel);
        // 137 and 138 are the ids that translated() maps to "Ja" and "Nein".
        QCOMPARE(f.btnYes->property("tag").toInt(), 137);
        QCOMPARE(f.btnNo->property("tag").toInt(), 138);
        // No text ids of their own: the caller's texts stand.
        for (QObject* o : QList<QObject*>{&f, f.pnlHeader, f.lblQuestion})
            QVERIFY(o->property("tag").toInt() <= 0);
        for (QWidget* b : QList<QWidget*>{f.btnYes, f.btnNo})
            QVERIFY(QRect(QPoint(), f.pnlButtons->size()).contains(b->geometry()));
        QVERIFY(!f.btnYes->geometry().intersects(f.btnNo->geometry()));
    }

    // A long question wraps inside the fixed label; neither the label nor the window grows.
    void longQuestion() {
        QString question;
        for (int i = 0; i < 60; ++i)
            question += QStringLiteral("The quick brown fox jumps over the lazy dog. ");
        QSize windowSize, labelSize;
        QString shown;
        OnModal<TfrmDlgYesNo>([&](TfrmDlgYesNo* f) {
            windowSize = f->size();
            labelSize = f->lblQuestion->size();
            shown = f->lblQuestion->text();
            f->btnNo->click();
        });
        QVERIFY(!DlgYesNo::AskYesNo(QStringLiteral("Long"), question));
        QCOMPARE(windowSize, QSize(365, 249));
        // The label keeps its designed 345 by 110, so the text wraps and overflows rather than
        // resizing anything.
        QCOMPARE(labelSize, QSize(345, 110));
        QCOMPARE(shown, question); // not cut by the program
    }

    // Centred on the screen.
    void centred() {
        QPoint centre;
        OnModal<TfrmDlgYesNo>([&](TfrmDlgYesNo* f) {
            centre = f->frameGeometry().center();
            f->btnNo->click();
        });
        DlgYesNo::AskYesNo(QStringLiteral("T"), QStringLiteral("Q"));
        const QPoint screen = QGuiApplication::primaryScreen()->availableGeometry().center();
        // Allows a few pixels of difference between the frame centre and the screen's available
        // centre.
        QVERIFY2((centre - screen).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
    }

    // The buttons follow the language by their ids; the section entries of the caller's controls do not
    // replace the caller's texts.
    void translated() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("German.lng")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Strings]\nLanguageName=Deutsch\n137=Ja\n138=Nein\n"
                   "[TfrmDlgYesNo]\nSelf=Frage\npnlHeader=Kopf\nlblQuestion=Beschriftung\n");
        file.close();
        agTranslator::InstallFormTranslation();
        agTranslator::ResetPreset();
        TagTranslator translator;
        translator.SetDirectory(dir.path());
        translator.SetLanguage(QStringLiteral("Deutsch"));
        QStringList seen;
        const bool yes = ask([](TfrmDlgYesNo* f) { press(f, Qt::Key_Return); }, &seen);
        // The translation is removed before any check, so a failed QVERIFY cannot leave it
        // installed for later cases.
        agTranslator::RemoveFormTranslation();
        QVERIFY(yes);
        QCOMPARE(seen, (QStringList{"Confirmation", "Confirmation", "Do you want to print deposit?", "Ja", "Nein"}));
    }

    // Core code asks through the service: no until the window is installed, then the window answers.
    void service() {
        // With no yes/no service installed, the service is unavailable and AskYesNo answers no
        // without opening a window.
        QVERIFY(!Services::YesNo().available());
        QVERIFY(!Services::AskYesNo(QStringLiteral("T"), QStringLiteral("Q"))); // null: no window, no
        // SetYesNo returns the service it replaces, which is restored after the ask.
        Services::IYesNo* previous = Services::SetYesNo(&DlgYesNo::Service());
        QString shown;
        OnModal<TfrmDlgYesNo>([&](TfrmDlgYesNo* f) {
            shown = f->windowTitle() + QLatin1Char('|') + f->lblQuestion->text();
            f->btnYes->click();
        });
        QVERIFY(Services::AskYesNo(QStringLiteral("Tax"), QStringLiteral("Tax free?")));
        QCOMPARE(shown, QStringLiteral("Tax|Tax free?"));
        Services::SetYesNo(previous);
        QVERIFY(!Services::YesNo().available());
    }
};

QTEST_MAIN(TestDlgYesNo)
#include "tst_dlgyesno.moc"
