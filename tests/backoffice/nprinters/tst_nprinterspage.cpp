// The notification printers page: registered as "NotifPrinters", its columns and layout section; Add,
// Edit, Save, Enter and Delete on the shared list against a test database; "Options..." on a new row
// writes the row through the bill configuration window in its notification mode and posts it; Escape
// in that window writes nothing; Delete asks nothing and does nothing on an empty list; closing the
// page is refused.

#include "backoffice/nprinters/NPrintersForm.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "devices/bill/BillConfigForm.h"
#include "devices/bill/BillText.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

// Runs act on the bill configuration window once it is shown modally (the caller then opens it).
void OnModalBillConfig(std::function<void(TfrmBillConfig&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        auto* form = qobject_cast<TfrmBillConfig*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(*form);
    });
    timer->start();
}

struct Shop {
    QTemporaryDir home;
    QByteArray oldHome = qgetenv("HOME");
    bool homeSet = [this] {
        qputenv("HOME", home.path().toLocal8Bit());
        return true;
    }();
    TestSupport::TemplateCopy t;
    ScopedConfigIni config;
    DataModule dm;
    bool connected = dm.Connect(Db::ParseLocation(t.path()));
    ScopedDataModule scoped{dm};
    TestSupport::RecordingPrompt prompt;
    ~Shop() { qputenv("HOME", oldHome); }

    int count() { return Db::Sql::value(t.db(), S("select count(*) from nprinter")).toInt(); }
    QVariant column(const char* column, int id) {
        return Db::Sql::value(t.db(), S("select %1 from nprinter where nprinterid = ?").arg(S(column)), {id});
    }
};

} // namespace

class TestNPrintersPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // The main window's command opens the page (not the placeholder) over qryNPrinters, with its
    // columns and controls; the list is open while shown and closed when hidden; closing is refused.
    void registeredPage() {
        Shop s;
        QVERIFY2(s.connected, qPrintable(s.t.error()));
        NPrinters::RegisterPage();
        QWidget* w = PageRegistry::OpenPage(S("NotifPrinters"), S("Notification Printers"), 353);
        auto* page = qobject_cast<TfrmNPrinters*>(w);
        QVERIFY(page && !PageRegistry::IsPlaceholder(w));
        QCOMPARE(&page->Data(), &s.dm.qryNPrinters);
        QVERIFY(s.dm.qryNPrinters.isOpen());
        QCOMPARE(page->grdList->objectName(), S("grdNPrinters"));
        QCOMPARE(page->Spec().layoutSection, S("NPrinters"));
        QVERIFY(page->findChild<QWidget*>(S("edtLDN")) && page->findChild<QWidget*>(S("edtLocation")));
        QStringList headers;
        for (int c = 0; c < page->grdList->model()->columnCount(); ++c)
            headers << page->grdList->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{S("Code"), S("Logical Device Name"), S("Location")}));
        QVERIFY(!page->close());
        page->hide();
        QVERIFY(!s.dm.qryNPrinters.isOpen());
        delete page;
        PageRegistry::ForgetPages();
    }

    // Add (Insert) gives a Windows printer row; typed name and location are posted by Enter; Edit (F2)
    // and Save; Delete deletes without a question, and on an empty list does nothing.
    void addEditSaveDelete() {
        Shop s;
        QVERIFY2(s.connected, qPrintable(s.t.error()));
        Db::Sql::exec(s.t.db(), S("update itemcat set nprinterid = null"));
        Db::Sql::exec(s.t.db(), S("delete from nprinter"));
        TfrmNPrinters page(s.dm.qryNPrinters);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!page.btnDelete->isEnabled());
        page.grdList->setFocus();
        QTest::keyClick(page.grdList, Qt::Key_Delete); // an empty list: nothing happens, nothing asked
        QVERIFY(s.prompt.questions.isEmpty() && s.prompt.errors.isEmpty());

        page.grdList->setFocus();
        QTest::keyClick(page.grdList, Qt::Key_Insert);
        QCOMPARE(s.dm.qryNPrinters.state(), Db::DataSet::State::Insert);
        QCOMPARE(s.dm.qryNPrinters.value(S("cntype")).toInt(), 0);
        QTest::keyClicks(page.edtLDN, S("Kitchen"));
        QTest::keyClicks(page.edtLocation, S("Back room"));
        QTest::keyClick(page.edtLocation, Qt::Key_Delete); // in a text field Delete is the field's own
        page.grdList->setFocus();
        QTest::keyClick(page.grdList, Qt::Key_Return);
        QVERIFY(!s.dm.qryNPrinters.isEditing());
        QCOMPARE(s.count(), 1);
        const int id = s.dm.qryNPrinters.value(S("nprinterid")).toInt();
        QVERIFY(id > 0);
        QCOMPARE(s.column("ldn", id).toString(), S("Kitchen"));
        QCOMPARE(s.column("locname", id).toString(), S("Back room"));
        QCOMPARE(s.column("cntype", id).toInt(), 0);
        TestSupport::SaveScreenshot(&page, S("nprinters-page"));

        QTest::keyClick(page.grdList, Qt::Key_F2);
        QCOMPARE(s.dm.qryNPrinters.state(), Db::DataSet::State::Edit);
        page.edtLocation->clear();
        QTest::keyClicks(page.edtLocation, S("Bar"));
        page.btnSave->click();
        QCOMPARE(s.column("locname", id).toString(), S("Bar"));
        page.SetPrinterName(S("Chosen printer")); // "Choose" after the print dialog's OK
        QVERIFY(s.dm.qryNPrinters.isEditing());
        page.SaveClick();
        QCOMPARE(s.column("ldn", id).toString(), S("Chosen printer"));

        // Delete asks nothing, even with categories routed to the printer (they keep its number).
        Db::Sql::exec(s.t.db(), S("update itemcat set nprinterid = ?"), {id});
        page.grdList->setFocus();
        QTest::keyClick(page.grdList, Qt::Key_Delete);
        QVERIFY(s.prompt.questions.isEmpty() && s.prompt.errors.isEmpty());
        QCOMPARE(s.count(), 0);
        QVERIFY(!page.btnDelete->isEnabled());
    }

    // "Options..." on a new row: the window opens in notification mode with the built-in ticket
    // template and without the drawer and pole tab; Save writes template, method and parameters and
    // the page posts the row. A second "Options..." closed with Escape changes nothing; a refused
    // field writes nothing to the row.
    void optionsWritesThePrinterRow() {
        Shop s;
        QVERIFY2(s.connected, qPrintable(s.t.error()));
        BillConfig::RegisterBillConfig();
        const QStringList sectionBefore = POSUtils::ConfigIni()->ReadSectionValues(S("frmBillConfig"));
        TfrmNPrinters page(s.dm.qryNPrinters);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const int before = s.count();
        page.NewClick();
        bool tabHidden = false, notificationShown = false;
        QString shownTemplate, caption;
        OnModalBillConfig([&](TfrmBillConfig& form) {
            caption = form.windowTitle();
            tabHidden = !form.pgcBillConfig->isTabVisible(form.pgcBillConfig->indexOf(form.tsCashDrawerPole));
            form.pgcBillConfig->setCurrentWidget(form.tsParameters);
            notificationShown = form.pnlNotification->isVisible();
            shownTemplate = form.memTemplate->toPlainText();
            TestSupport::SaveScreenshot(&form, S("billconfig-notification"));
            form.memTemplate->setPlainText(S("KITCHEN <orderid>\n<items>"));
            form.cbxPrinterType->setCurrentIndex(2); // serial: no printer name
            qobject_cast<QCheckBox*>(form.ControlOf(S("PrintOnlyNewItems")))->setChecked(false);
            form.btnSave->click();
        });
        page.btnOptions->click();
        QCOMPARE(caption, S("Notification Printer Configuration"));
        QVERIFY(tabHidden);
        QVERIFY(notificationShown);
        QCOMPARE(shownTemplate, Bill::DefaultTicketTemplateLines().join(u'\n'));
        QVERIFY(!s.dm.qryNPrinters.isEditing());
        QCOMPARE(s.count(), before + 1);
        const int id = s.dm.qryNPrinters.value(S("nprinterid")).toInt();
        QCOMPARE(s.column("template", id).toString(), S("KITCHEN <orderid>\r\n<items>\r\n"));
        QCOMPARE(s.column("cntype", id).toInt(), 2);
        QCOMPARE(s.column("ldn", id).toString(), QString());
        const QString params = s.column("params", id).toString();
        QVERIFY(params.startsWith(S("[frmBillConfig]\r\nShowLogo=")));
        QVERIFY(params.contains(S("\r\nPrintOnlyNewItems=0\r\n")));
        QVERIFY(!params.contains(S("UseCashDrawer")));
        // The configuration's own section is the bill printer's: untouched.
        QCOMPARE(POSUtils::ConfigIni()->ReadSectionValues(S("frmBillConfig")).filter(S("PrnModule")),
                 sectionBefore.filter(S("PrnModule")));
        QVERIFY(!POSUtils::ConfigIni()->ValueExists(S("frmBillConfig"), S("PrintOnlyNewItems")));

        // Escape: nothing written.
        OnModalBillConfig([](TfrmBillConfig& form) {
            QCOMPARE(form.memTemplate->toPlainText(), S("KITCHEN <orderid>\n<items>"));
            QCOMPARE(form.cbxPrinterType->currentIndex(), 2);
            form.memTemplate->setPlainText(S("CHANGED"));
            QTest::keyClick(&form, Qt::Key_Escape);
        });
        page.btnOptions->click();
        QCOMPARE(s.column("template", id).toString(), S("KITCHEN <orderid>\r\n<items>\r\n"));
        QCOMPARE(s.column("params", id).toString(), params);

        // A refused field: its message, the window stays; closed, the row is as it was.
        QStringList errorsSeen;
        OnModalBillConfig([&](TfrmBillConfig& form) {
            form.memTemplate->setPlainText(S("CHANGED"));
            qobject_cast<QLineEdit*>(form.ControlOf(S("CharsCount")))->setText(S("0"));
            form.btnSave->click();
            errorsSeen = s.prompt.errors;
            QVERIFY(form.isVisible());
            QTest::keyClick(&form, Qt::Key_Escape);
        });
        page.btnOptions->click();
        QCOMPARE(errorsSeen.size(), 1);
        QCOMPARE(s.column("template", id).toString(), S("KITCHEN <orderid>\r\n<items>\r\n"));
        QCOMPARE(s.column("params", id).toString(), params);
        QVERIFY(!s.dm.qryNPrinters.isEditing());
    }
};

QTEST_MAIN(TestNPrintersPage)
#include "tst_nprinterspage.moc"
