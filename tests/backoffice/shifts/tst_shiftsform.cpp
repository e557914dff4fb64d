#include "backoffice/shifts/ShiftsForm.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageRegistry.h"

#include <QtTest>

using Db::Sql::value;

namespace {
int addWorker(Db::Database& db, const char* login, const char* isAdmin) {
    return Db::Sql::insertReturning(
               db,
               QStringLiteral("insert into Worker (login, fname, isadmin) values (?, ?, ?) "
                              "returning workerid"),
               {QString::fromLatin1(login), QString::fromLatin1(login), QString::fromLatin1(isAdmin)},
               QStringLiteral("WORKERID"))
        .toInt();
}
} // namespace

class TestShiftsForm : public QObject {
    Q_OBJECT
private slots:
    // The page opens on the logged-on worker; Clock In opens a shift once and then points at it with
    // the message; Clock Out closes the selected open shift and ignores a closed one; a note is kept.
    void clockInAndOut() {
        TestSupport::BackOfficeDesk desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        DataModule& dm = desk.dm;
        TestSupport::RecordingPrompt prompt;
        auto& db = dm.co();
        const int ann = addWorker(db, "ann", "0");
        addWorker(db, "bob", "0");
        POSUtils::LogOn().CurrentWorkerId = ann;
        POSUtils::LogOn().IsAdmin = true;

        TfrmShifts::RegisterPage();
        auto* page = qobject_cast<TfrmShifts*>(PageRegistry::OpenPage(QStringLiteral("Shifts"), "Shifts", 296));
        QVERIFY(page && !PageRegistry::IsPlaceholder(page));
        page->show();
        QVERIFY(page->grdWorkers->isVisible());
        QCOMPARE(dm.qryWorkerList.value(QStringLiteral("workerid")).toInt(), ann);

        page->btnClockIn->click();
        QVERIFY(prompt.errors.isEmpty());
        const int shift = dm.tblWShifts.value(QStringLiteral("wshiftid")).toInt();
        QVERIFY(shift > 0);
        QCOMPARE(value(db, QStringLiteral("select workerid from WShift where wshiftid=?"), {shift}).toInt(), ann);
        QVERIFY(value(db, QStringLiteral("select workstationid from WShift where wshiftid=?"), {shift}).isNull());

        // A second Clock In adds nothing and says why, on the open shift.
        dm.tblWShifts.first();
        page->btnClockIn->click();
        QCOMPARE(prompt.errors,
                 QStringList{QStringLiteral("Cannot Clock In because the worker already has started a shift.")});
        QCOMPARE(value(db, QStringLiteral("select count(*) from WShift where workerid=?"), {ann}).toInt(), 1);
        QCOMPARE(dm.tblWShifts.value(QStringLiteral("wshiftid")).toInt(), shift);

        // A note typed into the grid, then Clock Out on the selected open shift keeps both.
        QVERIFY(dm.tblWShifts.edit());
        QVERIFY(dm.tblWShifts.setValue(QStringLiteral("notes"), QStringLiteral("late start")));
        page->btnClockOut->click();
        QVERIFY(!value(db, QStringLiteral("select edate from WShift where wshiftid=?"), {shift}).isNull());
        QCOMPARE(value(db, QStringLiteral("select notes from WShift where wshiftid=?"), {shift}).toString(),
                 QStringLiteral("late start"));
        QVERIFY(!dm.tblWShifts.setValue(QStringLiteral("notes"), QString(251, QLatin1Char('x'))) ||
                !dm.tblWShifts.postIfEditing());
        dm.tblWShifts.cancel();

        // Clock Out on the closed shift: nothing changes, nothing is said.
        const QVariant closedAt = value(db, QStringLiteral("select edate from WShift where wshiftid=?"), {shift});
        prompt.errors.clear();
        page->btnClockOut->click();
        QVERIFY(prompt.errors.isEmpty());
        QCOMPARE(value(db, QStringLiteral("select edate from WShift where wshiftid=?"), {shift}), closedAt);

        // Clock In again opens a new shift, shown first.
        page->btnClockIn->click();
        QCOMPARE(value(db, QStringLiteral("select count(*) from WShift where workerid=?"), {ann}).toInt(), 2);
        QVERIFY(dm.tblWShifts.value(QStringLiteral("wshiftid")).toInt() > shift);
        QVERIFY(dm.tblWShifts.isNull(QStringLiteral("edate")));
        // Picking another worker in the grid shows that worker's shifts, and Clock In is for that worker.
        const int bob = value(db, QStringLiteral("select workerid from Worker where login='bob'")).toInt();
        QAbstractItemModel* workers = page->grdWorkers->model();
        int bobRow = -1;
        for (int r = 0; r < workers->rowCount(); ++r)
            if (dm.qryWorkerList.valueAt(r, dm.qryWorkerList.fieldIndex(QStringLiteral("workerid"))).toInt() == bob)
                bobRow = r;
        QVERIFY(bobRow >= 0);
        page->grdWorkers->setCurrentIndex(workers->index(bobRow, 1));
        QCOMPARE(dm.qryWorkerList.value(QStringLiteral("workerid")).toInt(), bob);
        QVERIFY(dm.tblWShifts.isEmpty());
        page->btnClockIn->click();
        QCOMPARE(value(db, QStringLiteral("select count(*) from WShift where workerid=?"), {bob}).toInt(), 1);
        page->hide();
        delete page;
    }

    // With only administrators seeing all shifts, another worker sees no worker list and only the own
    // shifts; an administrator still sees the list.
    void adminOnlyView() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        ScopedConfigIni config;
        POSUtils::ScopedSettings settings;
        POSUtils::EditSettings().OnlyAdminCanSeeAllShifts = true;
        DataModule dm;
        QVERIFY(dm.Connect(Db::ParseLocation(t.path())));
        ScopedDataModule scoped(dm);
        TestSupport::RecordingPrompt prompt;
        const int cid = addWorker(dm.co(), "cid", "0");
        Db::Sql::exec(dm.co(), QStringLiteral("insert into WShift (workerid, sdate) values (?, CURRENT_TIMESTAMP)"),
                      {cid + 1000});
        POSUtils::LogOn().CurrentWorkerId = cid;
        POSUtils::LogOn().IsAdmin = false;
        TfrmShifts page(dm);
        page.show();
        QVERIFY(!page.grdWorkers->isVisible());
        QCOMPARE(dm.qryWorkerList.value(QStringLiteral("workerid")).toInt(), cid);
        QVERIFY(dm.tblWShifts.isEmpty());
        page.hide();

        POSUtils::LogOn().IsAdmin = true;
        page.show();
        QVERIFY(page.grdWorkers->isVisible());
    }
};

QTEST_MAIN(TestShiftsForm)
#include "tst_shiftsform.moc"
