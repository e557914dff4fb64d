/*
 * Checks three parts of card reading. WedgeTrack1 cuts track 1 out of the text a wedge reader
 * types. The reader error and expiry helpers build their texts. ReadCard::ReadCardData runs its
 * read window and manual entry window, driven by a fake reader. onModal runs a step on the next
 * visible modal window from inside the modal loop. A step that opens a second window first
 * registers another onModal, then clicks the button that opens it. init clears the card record
 * before each test.
 */
#include "core/state/SalesState.h"
#include "devices/fakes/FakeDevices.h"
#include "sales/cards/EnterCardData.h"
#include "sales/cards/ReadCard.h"
#include "sales/cards/ReadCardLogic.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

using POSUtils::CardTransData;

namespace {
Services::TMSRData swipeOf(const QString& track1, const QString& account, const QString& expiry) {
    Services::TMSRData d;
    d.Track1 = track1;
    d.AccountNumber = account;
    d.ExpirationDate = expiry;
    return d;
}

// Runs step on the next modal window that opens, within the modal loop.
void onModal(std::function<void(QWidget*)> step) {
    // Holds itself so each retry can schedule the same check again with one fewer attempt left.
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [step, poll](int left) {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible()) {
            // The step may close and delete the window, so the window is reached afterwards only
            // through a guarded pointer.
            QPointer<QWidget> guard(w);
            step(w);
            // A failed check inside the step must not leave the modal loop running.
            if (QTest::currentTestFailed() && guard && guard->isVisible())
                if (auto* d = qobject_cast<QDialog*>(guard.data()))
                    d->reject();
            return;
        }
        // 500 retries 20 ms apart give about ten seconds; after that polling stops without running
        // the step.
        if (left > 0)
            QTimer::singleShot(20, [poll, left] { (*poll)(left - 1); });
    };
    // The first look happens once control is back in the event loop, after the modal call has
    // started.
    QTimer::singleShot(0, [poll] { (*poll)(500); });
}
} // namespace

class TestReadCard : public QObject {
    Q_OBJECT
private slots:
    void init() { CardTransData() = {}; }

    // Track 1 is the text after the first percent sign up to the first question mark, or to the
    // end while no question mark has arrived. So "%B4111^DO" gives "B4111^DO", text without a
    // percent sign gives "", and "xx%B12?" gives "B12".
    void wedgeTrack1_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("track1");
        QTest::newRow("both tracks") << "%B4111111111111111^DOE/JOHN^2512101?;4111111111111111=2512101?"
                                     << "B4111111111111111^DOE/JOHN^2512101";
        QTest::newRow("track 1 still arriving") << "%B4111^DO"
                                                << "B4111^DO";
        QTest::newRow("no start sentinel") << ";4111=2512?"
                                           << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only the sentinel") << "%"
                                           << "";
        QTest::newRow("text before the sentinel") << "xx%B12?"
                                                  << "B12";
        // Only the first percent sign starts track 1, so the later one in "%A?;B?%C?" is ignored
        // and the result is "A".
        QTest::newRow("second percent inside track 3") << "%A?;B?%C?"
                                                       << "A";
        QTest::newRow("end sentinel right away") << "%?"
                                                 << "";
    }
    void wedgeTrack1() {
        QFETCH(QString, typed);
        QFETCH(QString, track1);
        QCOMPARE(ReadCard::WedgeTrack1(typed), track1);
    }

    void texts() {
        // The two reader codes are joined with a comma.
        QCOMPARE(ReadCard::ReaderErrorText(106, 201), QStringLiteral("Error reading card. Error code: 106,201"));
        QCOMPARE(EnterCardData::ExpiryText("12", "25"), QStringLiteral("12/25"));
        // Empty month and year still give the separator on its own.
        QCOMPARE(EnterCardData::ExpiryText("", ""), QStringLiteral("/"));
    }

    // A wedge reader types both tracks and Enter: track 1 only, true, and no manual entry window.
    void wedgeSwipeReadsTrack1() {
        Devices::FakeMSR reader;
        bool manualOpened = false;
        onModal([&](QWidget* w) {
            QCOMPARE(w->objectName(), QStringLiteral("frmReadCard"));
            auto* input = w->findChild<QLineEdit*>("edtMSRInput");
            // The input must hold focus so the typed characters land in it.
            QVERIFY(input && w->focusWidget() == input);
            QTest::keyClicks(input, "%B4111111111111111^DOE/JOHN^2512?;4111111111111111=2512?");
            // Track 1 is filled while the characters arrive, before Enter is pressed.
            QCOMPARE(CardTransData().Track1, QStringLiteral("B4111111111111111^DOE/JOHN^2512"));
            // Registered before Enter so that a manual window, had one opened, would set
            // manualOpened.
            onModal([&](QWidget*) { manualOpened = true; });
            QTest::keyClick(input, Qt::Key_Return);
        });
        QVERIFY(ReadCard::ReadCardData(reader, QString()));
        QCOMPARE(CardTransData().Track1, QStringLiteral("B4111111111111111^DOE/JOHN^2512"));
        QVERIFY(!QApplication::activeModalWidget()); // the swipe closed the window, no manual one opened
        QVERIFY(!manualOpened);
    }

    // "Manual Entry" before any swipe: the manual window decides; digits only, expiry month/year.
    void manualEntryDecides() {
        Devices::FakeMSR reader;
        onModal([&](QWidget* w) {
            // Registered before OK is clicked on the read window, because that click opens the
            // manual entry window.
            onModal([&](QWidget* manual) {
                QCOMPARE(manual->objectName(), QStringLiteral("frmEnterCardData"));
                auto* account = manual->findChild<QLineEdit*>("edtAccountNumber");
                auto* month = manual->findChild<QLineEdit*>("edtMonth");
                auto* year = manual->findChild<QLineEdit*>("edtYear");
                // The separators and the letter are not taken, leaving the sixteen digits checked
                // after the call.
                QTest::keyClicks(account, "4111-1111 1111x1111");
                QTest::keyClick(account, Qt::Key_Backspace); // dropped like every non-digit
                QTest::keyClicks(month, "12");
                QTest::keyClicks(year, "25");
                manual->findChild<TVelmorButton*>("btnOK")->click();
            });
            w->findChild<TVelmorButton*>("btnOK")->click();
        });
        QVERIFY(ReadCard::ReadCardData(reader, QString()));
        QCOMPARE(CardTransData().AccountNumber, QStringLiteral("4111111111111111"));
        QCOMPARE(CardTransData().ExpDate, QStringLiteral("12/25"));
        QVERIFY(CardTransData().Track1.isEmpty());

        // Cancelling the manual window makes the whole read fail.
        onModal([&](QWidget* w) {
            onModal([&](QWidget* manual) { manual->findChild<TVelmorButton*>("btnCancel")->click(); });
            w->findChild<TVelmorButton*>("btnOK")->click();
        });
        QVERIFY(!ReadCard::ReadCardData(reader, QString()));
        // Cancel on the read window fails the read without opening the manual one.
        onModal([&](QWidget* w) { w->findChild<TVelmorButton*>("btnCancel")->click(); });
        QVERIFY(!ReadCard::ReadCardData(reader, QString()));
    }

    // The reader's swipe fills the record; afterwards the earlier listener gets swipes again.
    void readerSwipeAndRestore() {
        Devices::FakeMSR reader;
        // The same name is passed to ReadCardData below.
        reader.SetDeviceName("MSR1");
        QStringList earlier;
        // This earlier listener must get nothing while the window is open and get swipes again
        // after it closes.
        reader.SetOnData([&](const Services::TMSRData& d) { earlier << d.Track1; });
        reader.Enable();
        onModal([&](QWidget*) { QVERIFY(reader.Swipe(swipeOf("B4111^X^2512", "4111", "2512"))); });
        QVERIFY(ReadCard::ReadCardData(reader, "MSR1"));
        QCOMPARE(CardTransData().Track1, QStringLiteral("B4111^X^2512"));
        QCOMPARE(CardTransData().AccountNumber, QStringLiteral("4111"));
        // The expiry comes unchanged from the reader's record, unlike the month/year text of the
        // manual path.
        QCOMPARE(CardTransData().ExpDate, QStringLiteral("2512"));
        QVERIFY(earlier.isEmpty());
        QVERIFY(reader.IsEnabled());
        QVERIFY(reader.Swipe(swipeOf("NEXT", "", "")));
        QCOMPARE(earlier, QStringList{"NEXT"});
    }

    // An idle reader (no handler, disabled) stays so: a swipe after the window reaches nothing.
    void idleReaderLeftIdle() {
        Devices::FakeMSR reader;
        reader.SetDeviceName("MSR1");
        onModal([&](QWidget* w) {
            QVERIFY(reader.IsEnabled());
            w->findChild<TVelmorButton*>("btnCancel")->click();
        });
        QVERIFY(!ReadCard::ReadCardData(reader, "MSR1"));
        // Disabled and without handlers, as before the call. The swipe and the failure afterwards
        // return false because nothing listens.
        QVERIFY(!reader.IsEnabled());
        QVERIFY(!reader.OnData());
        QVERIFY(!reader.OnError());
        reader.Enable();
        QVERIFY(!reader.Swipe(swipeOf("LATE", "", "")));
        QVERIFY(!reader.Fail(1, 2, 0));
    }

    // A swipe without track 1 closes the window and the manual entry opens.
    void readerSwipeWithoutTrack1OpensManual() {
        Devices::FakeMSR reader;
        reader.SetDeviceName("MSR1");
        bool manual = false;
        onModal([&](QWidget*) {
            onModal([&](QWidget* m) {
                manual = m->objectName() == QLatin1String("frmEnterCardData");
                m->findChild<TVelmorButton*>("btnCancel")->click();
            });
            // A swipe with an empty track 1. The manual window's watcher was registered first, so
            // it catches the window this swipe opens.
            reader.Swipe(swipeOf("", "4111", "2512"));
        });
        QVERIFY(!ReadCard::ReadCardData(reader, "MSR1"));
        QVERIFY(manual);
    }

    // A reader error is shown and the window stays for another swipe.
    void readerErrorKeepsWindow() {
        Devices::FakeMSR reader;
        reader.SetDeviceName("MSR1");
        // Built and shown directly, outside the modal loop, so its labels can be read after the
        // failure.
        TfrmReadCard window(reader, "MSR1");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(reader.Fail(106, 201, 0));
        QCOMPARE(window.findChild<QLabel*>("lblError")->text(),
                 QStringLiteral("Error reading card. Error code: 106,201"));
        QCOMPARE(window.findChild<QLabel*>("lblInvitation")->text(), QStringLiteral("Try to swipe the card again..."));
        QVERIFY(window.isVisible());
        TestSupport::SaveScreenshot(&window, QStringLiteral("readcard"));
        // A later good swipe accepts the window and disables the reader again.
        QVERIFY(reader.Swipe(swipeOf("B1", "1", "1")));
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(!reader.IsEnabled());
    }

    void manualWindowShot() {
        // Saving images is skipped unless screenshots were requested.
        if (!TestSupport::ScreenshotsWanted())
            QSKIP("screenshots only on request");
        TfrmEnterCardData window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClicks(window.findChild<QLineEdit*>("edtAccountNumber"), "4111111111111111");
        TestSupport::SaveScreenshot(&window, QStringLiteral("entercarddata"));
    }
};

QTEST_MAIN(TestReadCard)
#include "tst_readcard.moc"
