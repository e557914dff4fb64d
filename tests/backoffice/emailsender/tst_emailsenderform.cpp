// The e-mail sender page as the menu opens it: the message is typed into its fields only after New,
// Save stores what was typed, and the list's height is kept in the configuration.

#include "backoffice/emailsender/EmailSenderForm.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DBDropDownList.h"
#include "widgets/dbcontrols/DetailControls.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageRegistry.h"

#include <QSplitter>
#include <QtTest>

class TestEmailSenderForm : public QObject {
    Q_OBJECT
private slots:
    void typeAndSave() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        ScopedConfigIni config;
        // The stored list height is written before the page exists; the final check shows that
        // closing the page overwrites it with the grid's actual height.
        POSUtils::ConfigIni()->WriteInteger(QStringLiteral("EmailSender"), QStringLiteral("MessageList_Height"), 150);
        DataModule dm;
        QVERIFY(dm.Connect(Db::ParseLocation(t.path())));
        ScopedDataModule scoped(dm);
        TestSupport::RecordingPrompt prompt;

        EmailSenderPage::RegisterPage();
        // The page has to be registered first; OpenPage must return the real form, not a
        // placeholder page.
        auto* page = qobject_cast<TfrmEmailSender*>(
            PageRegistry::OpenPage(QStringLiteral("EmailSender"), QStringLiteral("Email Sender..."), 622));
        QVERIFY(page && !PageRegistry::IsPlaceholder(page));
        page->resize(1000, 700);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        // Until New is pressed the message fields are disabled, and with nothing saved Send and
        // Delete are disabled too.
        QVERIFY(!page->edtSubject->isEnabled());
        QVERIFY(!page->btnSend->isEnabled());
        QVERIFY(!page->btnDelete->isEnabled());

        page->btnNew->click();
        QVERIFY(page->edtSubject->isEnabled());
        QTest::keyClicks(page->edtSubject, QStringLiteral("Opening hours"));
        QTest::keyClicks(page->mmoBody, QStringLiteral("Dear <firstname>"));
        // Index 1 of the group list becomes destid 1 in the table; the list is then marked
        // modified so Save counts the change as user input.
        page->cbxDestId->setCurrentIndex(1);
        page->cbxDestId->MarkModified();
        page->btnSave->click();
        QVERIFY(prompt.errors.isEmpty());
        QCOMPARE(Db::Sql::value(dm.co(), QStringLiteral("select subject from emailmsg")).toString(),
                 QStringLiteral("Opening hours"));
        QCOMPARE(Db::Sql::value(dm.co(), QStringLiteral("select destid from emailmsg")).toInt(), 1);
        // Send is enabled once a saved message exists.
        QVERIFY(page->btnSend->isEnabled());

        // The height is captured before deletion, because deleting the page is what writes it to
        // the configuration.
        const int listHeight = page->grdMessageList->height();
        page->hide();
        delete page;
        QCOMPARE(
            POSUtils::ConfigIni()->ReadInteger(QStringLiteral("EmailSender"), QStringLiteral("MessageList_Height"), 0),
            listHeight);
    }
};

QTEST_MAIN(TestEmailSenderForm)
#include "tst_emailsenderform.moc"
