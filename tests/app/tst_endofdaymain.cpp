// The main window reaches the end of day through the registered commands: its "End of Day" command
// runs it, its "End of Day" toolbar button shows the end-of-day toolbar under the button (top at the
// page panel), and the toolbar's "End of Day" closes the day on the program's database through the
// closing-tasks dialog.
// VELMOR_SCREENSHOTS receives the main window with the toolbar.

#include "app/Startup.h"
#include "app/logon/LoginForm.h"
#include "app/main/MainWindow.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/services/EndOfDay.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "devices/DeviceHolder.h"
#include "reports/endofday/EndOfDay.h"
#include "reports/endofday/EndOfDayService.h"
#include "reports/endofday/EndOfDayToolbar.h"
#include "reports/xzout/XZOutReports.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"

#include "widgets/panel/VelmorPanel.h"

#include <QAction>
#include <QLineEdit>
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QtTest>

namespace {

void shot(const QPixmap& pixmap, const char* name) { TestSupport::SaveScreenshot(pixmap, QString::fromLatin1(name)); }

// Runs fn on the modal window of type W once it is shown.
template <typename W> void OnModal(std::function<void(W&)> fn) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        fn(*w);
    });
    timer->start();
}

class RecordingEndOfDay : public Services::IEndOfDay {
public:
    int runs = 0, toolbars = 0;
    bool RunEndOfDay() override {
        ++runs;
        return true;
    }
    void ShowEndOfDayToolbar() override { ++toolbars; }
};

} // namespace

class TestEndOfDayMain : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    QString dataFolder;
    TestSupport::RecordingPrompt prompt;

private slots:
    void initTestCase() {
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
        DataModule probe;
        dataFolder = probe.DataFolder();
        QVERIFY(QDir().mkpath(dataFolder));
        QVERIFY(QFile::copy(TestSupport::TemplateDbPath(), dataFolder + QStringLiteral("vantor.fdb")));
        QFile::setPermissions(dataFolder + QStringLiteral("vantor.fdb"), QFile::ReadOwner | QFile::WriteOwner);
        POSUtils::SetProductFlavour(1);
    }

    void commandAndToolbarReachTheEndOfDay() {
        POSUtils::ScopedLogOn logOn;
        DataModule dm;
        ScopedDataModule installed(dm);
        TfrmMain::LoginHook() = [](TfrmLogin& form) {
            QTimer::singleShot(0, &form, [&form] {
                form.edtUserName->setText(QStringLiteral("admin"));
                form.edtUserPsw->setText(QStringLiteral("740382"));
                form.btnOK->click();
                if (form.isVisible())
                    form.reject();
            });
        };
        TfrmMain main(dm, std::make_unique<DeviceHolder>());
        QVERIFY(main.FormCreate());
        TfrmMain::LoginHook() = nullptr;
        main.resize(1280, 780);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        MainParts::RegisterEndOfDayCommands();
        TVelmorButton* button = main.ToolButton(QStringLiteral("btnEndOfDay"));
        QVERIFY(button && button->isVisible());

        // The command runs the end of day, the button shows the toolbar.
        RecordingEndOfDay recording;
        Services::IEndOfDay* previous = Services::SetEndOfDay(&recording);
        main.Action(QStringLiteral("mniEndOfDay"))->trigger();
        button->click();
        QCOMPARE(recording.runs, 1);
        QCOMPARE(recording.toolbars, 1);

        // The program's end of day: the toolbar under the button, then its End of Day closes the day.
        EndOfDay::EndOfDayService service([&main] { MainParts::ShowMainEndOfDayToolbar(&main); });
        Services::SetEndOfDay(&service);
        const XZOutReports::OutputHooks savedOutput = XZOutReports::Output();
        XZOutReports::Output().preview = nullptr;
        QPoint toolbarAt;
        int toolbarWidth = 0;
        bool dialogShown = false;
        OnModal<TfrmEndOfDayToolbar>([&](TfrmEndOfDayToolbar& bar) {
            toolbarAt = bar.pos();
            toolbarWidth = bar.width();
            // The window with the toolbar drawn where it stands.
            QPixmap picture = main.grab();
            QPainter painter(&picture);
            painter.drawPixmap(main.mapFromGlobal(bar.pos()), bar.grab());
            painter.end();
            shot(picture, "main-endofday-toolbar");
            OnModal<TfrmEndOfDay>([&](TfrmEndOfDay& dialog) {
                dialogShown = true;
                dialog.btnOK->click();
            });
            bar.btnEndOfDay->click();
        });
        button->click();
        XZOutReports::Output() = savedOutput;
        Services::SetEndOfDay(previous);

        const QPoint buttonAt = button->mapToGlobal(QPoint(0, 0));
        QVERIFY(qAbs(toolbarAt.x() + toolbarWidth / 2 - (buttonAt.x() + button->width() / 2)) <= 1);
        QCOMPARE(toolbarAt.y(), main.pnlMain->mapToGlobal(QPoint(0, 0)).y());
        QVERIFY(dialogShown);
        QCOMPARE(prompt.informations.last(), QStringLiteral("Done!"));
        QCOMPARE(Db::Sql::value(dm.co(), QStringLiteral("select count(*) from zsite")).toInt(), 1);
        QCOMPARE(Db::Sql::value(dm.co(), QStringLiteral("select workerid from zsite")).toInt(),
                 POSUtils::LogOn().CurrentWorkerId);
    }
};

QTEST_MAIN(TestEndOfDayMain)
#include "tst_endofdaymain.moc"
