// The main window's theme menu, the theme chosen at start-up and saved at the end, and the hidden
// Theme Editor command.
#include "app/logon/LoginForm.h"
#include "app/main/MainWindow.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "devices/DeviceHolder.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/panel/VelmorPanel.h"
#include "widgets/theme/ThemeEditorForm.h"
#include "widgets/theme/VelmorThemesMan.h"

#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

// Writes the bytes whole; a failed open ends the helper through QVERIFY without writing.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Builds a theme file with CRLF lines: its name and one colour, given both to the main tool
// buttons and to the main header panel.
QByteArray theme(const QByteArray& name, const QByteArray& colour) {
    return "[roles]\r\nThemeName=" + name + "\r\nclass=button\r\nrole=maintool\r\ncolor=" + colour +
           "\r\nclass=panel\r\nrole=mainheader\r\ncolor=" + colour + "\r\n";
}

} // namespace

class TestMainTheme : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    QTemporaryDir program;
    QString dataFolder;
    TestSupport::RecordingPrompt prompt;

private slots:
    // HOME and XDG_CONFIG_HOME point into a temporary dir, so DataModule's data folder, the
    // database copy and default.cfg all land there.
    void initTestCase() {
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
        DataModule probe;
        dataFolder = probe.DataFolder();
        QVERIFY(QDir().mkpath(dataFolder));
        QVERIFY(QFile::copy(TestSupport::TemplateDbPath(), dataFolder + QStringLiteral("vantor.fdb")));
        // Owner read and write, so the copied database can be written even if the template was
        // read-only.
        QFile::setPermissions(dataFolder + QStringLiteral("vantor.fdb"), QFile::ReadOwner | QFile::WriteOwner);
        // The configuration names the theme "green" in lower case while the file calls it "Green",
        // which checks the match ignores case.
        write(dataFolder + QStringLiteral("default.cfg"), "[Main]\r\nThemeName=green\r\n");
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("Themes")));
        write(program.filePath(QStringLiteral("Themes/blue.thm")), theme("Blue", "#2060c0"));
        write(program.filePath(QStringLiteral("Themes/green.thm")), theme("Green", "#20a040"));
        POSUtils::SetAppFolder(program.path());
        POSUtils::SetProductFlavour(1);
        // The hook fills the log-on dialog from a zero timer, once its event loop runs; if the
        // dialog is still visible after OK, the log-on failed and it is rejected so the test goes
        // on.
        TfrmMain::LoginHook() = [](TfrmLogin& form) {
            QTimer::singleShot(0, &form, [&form] {
                form.edtUserName->setText(QStringLiteral("admin"));
                form.edtUserPsw->setText(QStringLiteral("740382"));
                form.btnOK->click();
                if (form.isVisible())
                    form.reject();
            });
        };
    }

    // One window through its whole life: theme chosen at start, the menu, the editor, saving and
    // destroying.
    void themeMenuStartUpEditorAndShutDown() {
        POSUtils::ScopedLogOn logOn;
        DataModule dm;
        ScopedDataModule installed(dm);
        auto main = std::make_unique<TfrmMain>(dm, std::make_unique<DeviceHolder>());
        QVERIFY(main->FormCreate());
        TVelmorThemesMan* man = VelmorThemesMan::ThemesMan();
        QVERIFY(man);
        // The theme manager is a child of the main window, which is why it is gone once the window
        // is destroyed below.
        QCOMPARE(man->parent(), main.get());

        // The configured theme (any letter case) is active and checked.
        const QList<QAction*> items = main->Menu(QStringLiteral("mniTheme"))->actions();
        // One checkable, mutually exclusive item per theme file, in name order.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->text(), QStringLiteral("Blue"));
        QCOMPARE(items[1]->text(), QStringLiteral("Green"));
        QVERIFY(items[0]->isCheckable() && items[0]->actionGroup() && items[0]->actionGroup()->isExclusive());
        QVERIFY(items[1]->isChecked());
        QCOMPARE(man->ThemeIndex(), 1);
        TVelmorButton* tool = main->ToolButton(QStringLiteral("btnNewOrder"));
        // The expected values are the theme's colour bytes in reverse order: #20a040 reads as
        // 0x40A020, and #2060c0 later as 0xC06020.
        QCOMPARE(tool->Color().value(), 0x40A020u);
        QCOMPARE(main->pnlHeader->Color().value(), 0x40A020u);

        main->resize(1000, 700);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        TestSupport::SaveScreenshot(main.get(), QStringLiteral("main-theme-green"));

        // Choosing another theme restyles the open window and is what shut-down saves.
        items[0]->trigger();
        // Triggering Blue switches the index, the check marks, the colours of the open window, and
        // themeName.
        QCOMPARE(man->ThemeIndex(), 0);
        QVERIFY(items[0]->isChecked() && !items[1]->isChecked());
        QCOMPARE(tool->Color().value(), 0xC06020u);
        QCOMPARE(main->pnlHeader->Color().value(), 0xC06020u);
        QCOMPARE(main->themeName(), std::optional<QString>(QStringLiteral("Blue")));
        TestSupport::SaveScreenshot(main.get(), QStringLiteral("main-theme-blue"));

        // The editor behind the hidden command: its change shows once the theme is chosen again.
        QAction* editorCommand = main->Action(QStringLiteral("actThemeEditor"));
        // The Theme Editor command stays hidden but can still be triggered.
        QVERIFY(!editorCommand->isVisible());
        bool edited = false;
        QTimer poll;
        poll.setInterval(10);
        // The editor is modal, so it is handled from a timer polling for the active modal widget;
        // trigger() returns only after the editor closes.
        connect(&poll, &QTimer::timeout, [&] {
            auto* editor = qobject_cast<TfrmThemeEditor*>(QApplication::activeModalWidget());
            if (!editor)
                return;
            poll.stop();
            QCOMPARE(editor->FileName(), program.filePath(QStringLiteral("Themes/blue.thm")));
            editor->mmoBody->setPlainText(editor->mmoBody->toPlainText().replace("#2060c0", "#c02020"));
            edited = editor->btnSaveClick();
            editor->reject();
        });
        poll.start();
        editorCommand->trigger();
        QVERIFY(edited);
        // Saving the file does not restyle the window; the new colour shows only once Blue is
        // chosen again (0x2020C0 from #c02020).
        QCOMPARE(tool->Color().value(), 0xC06020u);
        items[0]->trigger();
        QCOMPARE(tool->Color().value(), 0x2020C0u);

        // What shut-down saves is the theme last chosen, under Main/ThemeName.
        POSUtils::SaveSettings();
        QCOMPARE(POSUtils::ConfigIni()->ReadString("Main", "ThemeName", QString()), QStringLiteral("Blue"));
        QVERIFY(prompt.errors.isEmpty());
        // Destroying the window also removes the theme manager it owns.
        main.reset();
        QVERIFY(!VelmorThemesMan::ThemesMan());
    }
};

QTEST_MAIN(TestMainTheme)
#include "tst_maintheme.moc"
