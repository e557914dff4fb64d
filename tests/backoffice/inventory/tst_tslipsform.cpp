// The transfer slip pages as the user drives them: New stores a slip at once, lines come from the
// picker (purchase items) and the scanner with the proposed quantity, Close moves the stock and makes
// the slip read-only, Print hands the slip to the document, Delete from the list moves the stock back
// and Delete on the slip page of an open slip records nothing.

#include "backoffice/inventory/InvChange.h"
#include "backoffice/inventory/InventoryPrint.h"
#include "backoffice/inventory/TSlipForm.h"
#include "backoffice/inventory/TSlipsForm.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/services/ItemChooser.h"
#include "core/state/LogOnState.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/ScriptedYesNo.h"
#include "support/ShopFixture.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/page/PageRegistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using Db::Sql::value;

namespace {

// Installs itself as the global item chooser while alive and puts the previous one back on
// destruction, so it must exist before the slip page asks for an item and die after; each call
// logs the search text and kind and returns answer, where 0 means nothing chosen.
class PickerAnswer : public Services::IItemChooser {
public:
    PickerAnswer() { m_previous = Services::SetItemChooser(this); }
    ~PickerAnswer() override { Services::SetItemChooser(m_previous); }
    std::optional<int> SelectItem(const QString& search, int kind) override {
        searches << search;
        kinds << kind;
        // An answer of 0 becomes std::nullopt, the same result as closing the picker without a
        // choice.
        return answer ? std::optional<int>(answer) : std::nullopt;
    }
    int answer = 0;
    QStringList searches;
    QList<int> kinds;

private:
    Services::IItemChooser* m_previous = nullptr;
};

} // namespace

class TestTSlipsForm : public QObject {
    Q_OBJECT
private slots:
    void slipFromNewToCloseAndBack() {
        TestSupport::BackOfficeDesk desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        DataModule& dm = desk.dm;
        TestSupport::RecordingPrompt prompt;
        TestSupport::ScriptedYesNo yesNo;
        PickerAnswer picker;
        // The slip page takes its stock location and worker from the log-on state, so location 1
        // here ends up on both sides of a new slip, as checked below.
        POSUtils::ScopedLogOn logOn;
        POSUtils::LogOn().StockLocationId = 1;
        POSUtils::LogOn().CurrentWorkerId = 1;
        Inventory::InstallStockEngine();
        QList<int> printed;
        // The hook captures the local list by reference; it is cleared again before the function
        // returns so no later print reaches a dead list.
        InventoryPrint::SetTransferSlipPrint([&printed](int id) { printed << id; });
        auto& db = dm.co();
        Inventory::TInvChange engine(db);

        // A second stock location to transfer into, its id read from the STOCKLOCID column the
        // insert returns.
        const int back = Db::Sql::insertReturning(db,
                                                  QStringLiteral("insert into stockloc (name) values ('Back room') "
                                                                 "returning stocklocid"),
                                                  {}, QStringLiteral("STOCKLOCID"))
                             .toInt();
        TestSupport::Shop shop(db);
        const int beans = shop.item(true), milk = shop.item(true, false, 1.0, QStringLiteral("4006381333931"));
        // Each item starts with 20 on hand at location 1, so moving 5 beans leaves 15 there and 5
        // in the back room.
        for (int item : {beans, milk})
            engine.AddInvChangeAt(1, item, Inventory::InvChangeType::ReceivedFromVendor, 20, 0, 2.5, QString(),
                                  QDateTime());

        // Registration comes before OpenPage; the check below asserts a real list page, not a
        // placeholder.
        TfrmTSlip::RegisterPages();
        auto* list = qobject_cast<TfrmTSlips*>(
            PageRegistry::OpenPage(QStringLiteral("TransferSlips"), QStringLiteral("Transfer Slips"), 11301));
        QVERIFY(list && !PageRegistry::IsPlaceholder(list));
        QVERIFY(!list->btnShow->isEnabled());

        // New stores the slip at once, at this workstation's location on both sides.
        list->btnNewClick();
        auto* slip = qobject_cast<TfrmTSlip*>(PageRegistry::PageOf(QStringLiteral("TSlip")));
        QVERIFY(slip && slip->isVisible());
        const int id = slip->SlipId();
        QVERIFY(id > 0);
        QCOMPARE(value(db, QStringLiteral("select fromstocklocid from tslip where tslipid=?"), {id}).toInt(), 1);
        QCOMPARE(value(db, QStringLiteral("select tostocklocid from tslip where tslipid=?"), {id}).toInt(), 1);
        QVERIFY(slip->btnClose->isVisible());

        // Lines: from the picker (purchase items, the search text handed over) and from the scanner.
        slip->cbxToStockLoc->setCurrentIndex(slip->cbxToStockLoc->findData(back));
        slip->edSearch->setText(QStringLiteral("bea"));
        picker.answer = beans;
        // Return in the search field hands the typed text to the picker with kind 1, and the
        // chosen item becomes a line with quantity 1.
        QTest::keyClick(slip->edSearch, Qt::Key_Return);
        QCOMPARE(picker.searches, QStringList{QStringLiteral("bea")});
        QCOMPARE(picker.kinds, QList<int>{1});
        QCOMPARE(slip->qryTSItems.recordCount(), 1);
        QCOMPARE(slip->qryTSItems.value(QStringLiteral("qty")).toDouble(), 1.0);
        // The current line is the beans line; raising it to 5 makes the stored total 6 once the
        // scanned milk line adds its 1.
        QVERIFY(slip->qryTSItems.edit());
        QVERIFY(slip->qryTSItems.setValue(QStringLiteral("qty"), 5.0));
        slip->onScan(QStringLiteral("4006381333931"));
        QCOMPARE(slip->qryTSItems.recordCount(), 2);
        QCOMPARE(value(db, QStringLiteral("select sum(qty) from tsitem where tslipid=?"), {id}).toDouble(), 6.0);
        // The same item again: the earlier line's quantity is proposed.
        slip->AddLine(beans);
        QCOMPARE(slip->qryTSItems.value(QStringLiteral("qty")).toDouble(), 5.0);
        slip->btnDeleteLineClick();
        QCOMPARE(slip->qryTSItems.recordCount(), 2);

        // Close stores the header and moves the stock; the slip is read-only afterwards.
        slip->memNotes->setPlainText(QStringLiteral("Weekend <stock>"));
        // Close moves 5 beans and 1 milk from location 1 to the back room: 20 - 5 = 15 beans at 1
        // and 5 at back, with no error prompt.
        slip->btnCloseClick();
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
        QCOMPARE(value(db, QStringLiteral("select status from tslip where tslipid=?"), {id}).toInt(), 1);
        QCOMPARE(value(db, QStringLiteral("select notes from tslip where tslipid=?"), {id}).toString(),
                 QStringLiteral("Weekend <stock>"));
        QCOMPARE(engine.OnHandQtyAt(1, beans), 15.0);
        QCOMPARE(engine.OnHandQtyAt(back, beans), 5.0);
        QCOMPARE(engine.OnHandQtyAt(back, milk), 1.0);
        QVERIFY(!slip->btnClose->isVisible());
        QVERIFY(!slip->cbxFromStockLoc->isEnabled() && !slip->btnAdd->isEnabled());
        // The move count is taken after Close; a second Close and an AddLine on the closed slip
        // must add neither moves nor lines.
        const int moves = value(db, QStringLiteral("select count(*) from invchange")).toInt();
        slip->btnCloseClick(); // a hidden command's shortcut: nothing more
        slip->AddLine(beans);
        QCOMPARE(value(db, QStringLiteral("select count(*) from invchange")).toInt(), moves);
        QCOMPARE(value(db, QStringLiteral("select count(*) from tsitem where tslipid=?"), {id}).toInt(), 2);

        slip->btnPrintClick();
        QCOMPARE(printed, QList<int>{id});

        // Delete from the list (Yes) reverses the closed slip between its own locations.
        slip->btnTSlipsClick();
        QVERIFY(list->isVisible());
        QVERIFY(PageRegistry::PageOf(QStringLiteral("TransferSlips")) == list);
        QVERIFY(dm.qryTSlips.locateKey(id));
        QCOMPARE(dm.qryTSlips.value(QStringLiteral("statusname")).toString(), QStringLiteral("closed"));
        QCOMPARE(dm.qryTSlips.value(QStringLiteral("tostocklocname")).toString(), QStringLiteral("Back room"));
        // The scripted No keeps the slip; the Yes that follows deletes it and moves the stock
        // back, giving 20 beans at location 1 and 0 of each item in the back room.
        yesNo.answers = {false};
        list->btnDeleteClick();
        QCOMPARE(value(db, QStringLiteral("select count(*) from tslip where tslipid=?"), {id}).toInt(), 1);
        QVERIFY(dm.qryTSlips.locateKey(id));
        yesNo.answers = {true};
        list->btnDeleteClick();
        QCOMPARE(yesNo.questions.last(), QStringLiteral("Are you sure you want to delete it?"));
        QCOMPARE(value(db, QStringLiteral("select count(*) from tslip where tslipid=?"), {id}).toInt(), 0);
        QCOMPARE(engine.OnHandQtyAt(1, beans), 20.0);
        QCOMPARE(engine.OnHandQtyAt(back, beans), 0.0);
        QCOMPARE(engine.OnHandQtyAt(back, milk), 0.0);

        // Show on a slip the slip page no longer has: an open slip deleted there records nothing.
        list->btnNewClick();
        const int open = slip->SlipId();
        QVERIFY(open != id && open > 0);
        slip->AddLine(milk);
        const int before = value(db, QStringLiteral("select count(*) from invchange")).toInt();
        // The slip page's own Delete asks through the recording prompt: No keeps the slip, Yes
        // removes slip and lines with no stock move, as an open slip never moved stock, and shows
        // the list again.
        prompt.answer = false;
        slip->btnDeleteClick();
        QCOMPARE(value(db, QStringLiteral("select count(*) from tslip where tslipid=?"), {open}).toInt(), 1);
        prompt.answer = true;
        slip->btnDeleteClick();
        QCOMPARE(prompt.questions.last(), QStringLiteral("Are you sure you want to delete this transfer slip?"));
        QCOMPARE(value(db, QStringLiteral("select count(*) from tslip where tslipid=?"), {open}).toInt(), 0);
        QCOMPARE(value(db, QStringLiteral("select count(*) from tsitem where tslipid=?"), {open}).toInt(), 0);
        QCOMPARE(value(db, QStringLiteral("select count(*) from invchange")).toInt(), before);
        QVERIFY(list->isVisible());
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));

        // The print hook is reset while the captured list still exists; the pages are deleted and
        // the registry then forgets them.
        InventoryPrint::SetTransferSlipPrint({});
        delete slip;
        delete list;
        PageRegistry::ForgetPages();
    }
};

QTEST_MAIN(TestTSlipsForm)
#include "tst_tslipsform.moc"
