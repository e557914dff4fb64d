/*
 * Drives the multi-choice window through ChooseMultiItemsFromList. Each case first arms OnModal
 * with what the user does, then makes the call; the polling timer finds the modal window and acts
 * on it, and the text the call returns is compared with the case's expected result. The list is
 * given as tab-separated triples of caption, id and checked state. The result is the ids of the
 * ticked boxes joined by commas, or the default text when the window is left without choosing.
 */
#include "ModalDriver.h"

#include "core/i18n/Translator.h"
#include "core/text/ExSysUtils.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/choose/ChooseMultiItems.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/panel/VelmorPanel.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <QtTest>

using TestSupport::OnModal;
using Form = TfrmChooseMultiItems;

namespace {

// Two items: A with id 1 starts ticked and B with id 2 does not, so choosing without changes gives
// "1".
const QString kTwo = QStringLiteral("A\t1\ttrue\tB\t2\tfalse");

// What the user does in the window before it closes.
using Act = std::function<void(Form*)>;

// OnModal has to be armed before the call, because the call does not return until the window
// closes.
QString runList(const QString& list, const QString& def, const Act& act) {
    OnModal<Form>(act);
    return ChooseMultiItems::ChooseMultiItemsFromList(QStringLiteral("Kinds"), list, def);
}

// Clicks the box at index i, which flips its state.
void tick(Form* f, int i) { f->lstItems->CheckBoxes().at(i)->click(); }

} // namespace

class TestChooseMultiItems : public QObject {
    Q_OBJECT

private slots:
    void fromList_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<Act>("act");
        QTest::addColumn<QString>("result");
        const Act choose = [](Form* f) { f->btnChoose->click(); };
        QTest::newRow("chosen unchanged") << kTwo << choose << "1";
        // Cancel, closing the window and Escape all return the caller's default, here "def", not
        // an empty text.
        QTest::newRow("cancelled") << kTwo << Act([](Form* f) { f->btnCancel->click(); }) << "def";
        QTest::newRow("closed") << kTwo << Act([](Form* f) { f->close(); }) << "def";
        QTest::newRow("escape") << kTwo << Act([](Form* f) { QTest::keyClick(f, Qt::Key_Escape); }) << "def";
        QTest::newRow("enter chooses") << kTwo << Act([](Form* f) {
            // The list has the focus as the window opens.
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused && (focused == f->lstItems || f->lstItems->isAncestorOf(focused)));
            // Return on the focused list chooses, which gives the same "1" as clicking Choose.
            QTest::keyClick(focused, Qt::Key_Return);
        }) << "1";
        QTest::newRow("select all") << kTwo << Act([](Form* f) {
            f->btnSelectAll->click();
            f->btnChoose->click();
        }) << "1,2";
        QTest::newRow("unselect all") << kTwo << Act([](Form* f) {
            f->btnUnselectAll->click();
            f->btnChoose->click();
        }) << "";
        // C starts ticked, A not, and B ticked. Ticking box 1 turns A on and ticking box 2 turns B
        // off, so C and A remain and come back in list order as "12,3".
        QTest::newRow("ticked by hand, list order") << "C\t12\ttrue\tA\t3\tfalse\tB\t7\ttrue" << Act([](Form* f) {
            tick(f, 1);
            tick(f, 2);
            f->btnChoose->click();
        }) << "12,3";
        QTest::newRow("hand ticks then select all") << kTwo << Act([](Form* f) {
            tick(f, 0);
            f->btnSelectAll->click();
            // Select all leaves a box that is already ticked as it is instead of toggling it.
            QVERIFY(f->lstItems->CheckBoxes().at(0)->isChecked());
            f->btnChoose->click();
        }) << "1,2";
        // An empty list still shows the window, and choosing gives an empty text, not the default.
        QTest::newRow("empty list") << "" << choose << "";
    }
    void fromList() {
        QFETCH(QString, list);
        QFETCH(Act, act);
        QFETCH(QString, result);
        QCOMPARE(runList(list, QStringLiteral("def"), act), result);
    }

    // A bad id reaches the caller before any window shows.
    void badIdRaises() {
        bool shown = false;
        QPointer<QTimer> waiting = OnModal<Form>([&](Form* f) {
            shown = true;
            f->close();
        });
        QVERIFY_THROWS_EXCEPTION(ExSysUtils::ConvertError,
                                 ChooseMultiItems::ChooseMultiItemsFromList(QStringLiteral("x"), "A\tone\ttrue", "d"));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!shown);
        // No window will show, so the timer is deleted here; if left alone it would keep polling
        // and could act on a window opened by a later test.
        delete waiting.data();
    }

    // The window as designed; the caller's caption stays over the translation made as it appears,
    // the buttons take theirs.
    void lookAndTranslation() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("German.lng")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Strings]\nLanguageName=Deutsch\n176=W\xc3\xa4hlen\n380=Abbrechen\n"
                   "[TfrmChooseMultiItems]\nSelf=Mehrfachauswahl\npnlHeader=Kopf\nbtnSelectAll=Alle\n");
        file.close();
        // Sets up form translation from a language file written to a temporary directory and
        // picked by its LanguageName.
        agTranslator::InstallFormTranslation();
        agTranslator::ResetPreset();
        TagTranslator translator;
        translator.SetDirectory(dir.path());
        translator.SetLanguage(QStringLiteral("Deutsch"));

        QString title, header, choose, cancel, selectAll;
        QSize size;
        QList<int> results;
        QStringList roles;
        const QString ids = runList(kTwo, QString(), [&](Form* f) {
            title = f->windowTitle();
            header = f->pnlHeader->Caption();
            choose = f->btnChoose->Caption();
            cancel = f->btnCancel->Caption();
            selectAll = f->btnSelectAll->Caption();
            size = f->size();
            results = {f->btnChoose->ModalResult(), f->btnCancel->ModalResult()};
            roles = QStringList{f->pnlHeader->Role(), f->pnlAction->Role(), f->pnlButtons->Role()};
            f->btnChoose->click();
        });
        // Removed before the comparisons, so a failing QCOMPARE, which returns from the slot, does
        // not leave the translation installed for later tests.
        agTranslator::RemoveFormTranslation();
        QCOMPARE(ids, QStringLiteral("1"));
        // The file translates Self and pnlHeader, yet the caller's caption wins for both the title
        // and the header.
        QCOMPARE(title, QStringLiteral("Kinds"));
        QCOMPARE(header, QStringLiteral("Kinds"));
        QCOMPARE(choose, QStringLiteral("Wählen"));
        QCOMPARE(cancel, QStringLiteral("Abbrechen"));
        QCOMPARE(selectAll, QStringLiteral("Alle"));
        QCOMPARE(size, QSize(373, 467));
        QCOMPARE(results, (QList<int>{1, 2}));
        QCOMPARE(roles, (QStringList{"header", "vertbuttons", "bottombuttons"}));
    }

    // Each call makes its own window and frees it.
    void windowFreed() {
        runList(kTwo, QString(), [](Form* f) { f->btnCancel->click(); });
        // Runs the pending deleteLater calls, so a freed window no longer shows up among the
        // top-level widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<Form*>(w));
    }
};

QTEST_MAIN(TestChooseMultiItems)
#include "tst_choosemultiitems.moc"
