/*
 * Checks the payment methods page and its helpers against a back-office desk that is built again
 * for every test. The desk's data module supplies both the page's shared list and the connection
 * the checks query, so rows the page saves are counted straight from its tables. The tests cover
 * media type names by number, the defaults and name rule of a new method, deletion with a yes/no
 * question, and opening the page through the page registry.
 */
#include "backoffice/paymethods/PayMethods.h"
#include "backoffice/paymethods/PayMethodsForm.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "support/ScriptedYesNo.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageRegistry.h"

#include <QtTest>

class TestPayMethods : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::BackOfficeDesk> m_desk;
    // The desk's data module connection, the one the page writes through, so the counts see the
    // page's saves.
    Db::Database& db() { return m_desk->dm.co(); }
    // Reads one scalar from the query; a null or missing value converts to 0 by QVariant::toInt.
    int count(const QString& sql) { return Db::Sql::value(db(), sql).toInt(); }

private slots:
    // Runs before each test slot; a failed desk stops the slot with the desk's own error text.
    void init() {
        m_desk = std::make_unique<TestSupport::BackOfficeDesk>();
        QVERIFY2(m_desk->ok(), qPrintable(m_desk->error()));
    }
    // Drops the desk after each slot, so the next slot starts from a new desk.
    void cleanup() { m_desk.reset(); }

    // Numbers 0 to 5 have their own names; 6 and -1, outside that range, both fall back to "Card".
    void mediaTypesAreNamedByTheirNumber() {
        const QStringList names{"Card", "Cash", "Check", "Account", "Gift Card", "Loyalty Points"};
        for (int n = 0; n < names.size(); ++n)
            QCOMPARE(PayMethods::MediaTypeName(n), names[n]);
        QCOMPARE(PayMethods::MediaTypeName(6), QStringLiteral("Card"));
        QCOMPARE(PayMethods::MediaTypeName(-1), QStringLiteral("Card"));
        // An unnamed media number added to mediat must still appear, so MediaTypes gives one pair
        // per mediat row.
        Db::Sql::exec(db(), QStringLiteral("insert into mediat (mediatype) values (9)"));
        const auto list = PayMethods::MediaTypes(db());
        QCOMPARE(list.size(), count(QStringLiteral("select count(*) from mediat")));
        // The added row comes last, paired with the fallback name.
        QCOMPARE(list.last(), std::make_pair(9, QStringLiteral("Card")));
    }

    // A new method is a card (count media off) until another media type is chosen; it needs a name.
    void aNewMethodIsACardUntilAnotherIsChosen() {
        TestSupport::RecordingPrompt prompt;
        TfrmPayMethods page(m_desk->dm);
        page.show();
        QVERIFY(page.Data().isOpen());
        // The combo has one entry per mediat row, so it is filled when the page is shown.
        QCOMPARE(page.cbxMediaType->count(), count(QStringLiteral("select count(*) from mediat")));
        page.NewClick();
        QCOMPARE(page.cbxMediaType->currentText(), QStringLiteral("Card"));
        QVERIFY(!page.chkCountMedia->isChecked());
        // Saving with no name gives exactly the name-required message.
        page.SaveClick();
        QCOMPARE(prompt.errors, QStringList{PayMethods::NameRequiredMessage()});
        QTest::keyClicks(page.edtName, QStringLiteral("Voucher"));
        QTest::keyClicks(page.edtFiscName, QStringLiteral("V1"));
        page.SaveClick();
        // mediatype 0 is Card, and countmedia is stored as the text '0'.
        QCOMPARE(count(QStringLiteral("select count(*) from payoption where name='Voucher' and mediatype=0 and "
                                      "countmedia='0' and fiscname='V1'")),
                 1);
        const int cash = page.cbxMediaType->findText(QStringLiteral("Cash"));
        QVERIFY(cash >= 0);
        page.cbxMediaType->setCurrentIndex(cash);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to reach the
        // page's handler as a user's choice would.
        emit page.cbxMediaType->activated(cash);
        page.chkCountMedia->click();
        page.SaveClick();
        QCOMPARE(count(QStringLiteral("select count(*) from payoption where name='Voucher' and mediatype=1 and "
                                      "countmedia='1'")),
                 1);
        // Still one message: the later saves raised none.
        QCOMPARE(prompt.errors.size(), 1);
        TestSupport::SaveScreenshot(&page, QStringLiteral("paymethods"));
        // The window's close command does not close the page; leaving it closes the shared list.
        QVERIFY(!page.close());
        QVERIFY(page.isVisible());
        page.hide();
        // Hiding the page closes the shared qryPMeths and empties the media combo.
        QVERIFY(!m_desk->dm.qryPMeths.isOpen());
        QCOMPARE(page.cbxMediaType->count(), 0);
    }

    // Delete asks "Delete payment method "<name>"?" under "Warning"; after the last one Edit and
    // Delete are off.
    void deletingTheLastMethodDisablesEditAndDelete() {
        TestSupport::RecordingPrompt prompt;
        // The scripted yes/no hands out the queued answers in turn and records each question.
        TestSupport::ScriptedYesNo yesNo;
        TfrmPayMethods page(m_desk->dm);
        page.show();
        QVERIFY(page.btnEdit->isEnabled());
        const QString first = page.Data().value(QStringLiteral("name")).toString();
        const int before = count(QStringLiteral("select count(*) from payoption"));
        // A "no" keeps the row, but the question is still recorded with the current row's name.
        yesNo.answers = {false};
        page.DeleteClick();
        QCOMPARE(yesNo.questions, QStringList{QStringLiteral("Delete payment method \"%1\"?").arg(first)});
        QCOMPARE(count(QStringLiteral("select count(*) from payoption")), before);
        // One "yes" delete per row empties the table, so each delete moves the current row onto
        // one that is left.
        for (int n = 0; n < before; ++n) {
            yesNo.answers = {true};
            page.DeleteClick();
        }
        QCOMPARE(count(QStringLiteral("select count(*) from payoption")), 0);
        QVERIFY(!page.btnEdit->isEnabled());
        QVERIFY(!page.btnDelete->isEnabled());
        QVERIFY(prompt.errors.isEmpty());
    }

    void theCommandOpensThePage() {
        TestSupport::RecordingPrompt prompt;
        PayMethodsPage::RegisterPage();
        QWidget* w = PageRegistry::OpenPage(QStringLiteral("PaymentMethods"), QStringLiteral("Payment Methods"), 16);
        QVERIFY(w && !PageRegistry::IsPlaceholder(w));
        QCOMPARE(w->objectName(), QStringLiteral("frmPayMethods"));
        auto* page = qobject_cast<TfrmPayMethods*>(w);
        QVERIFY(page && page->Data().isOpen());
        // The grid shows a single column.
        QCOMPARE(page->grdList->model()->columnCount(), 1);
        delete w;
        // The registry is cleared after the delete, so the next slot registers from scratch.
        PageRegistry::ForgetPages();
        QVERIFY(prompt.errors.isEmpty());
    }
};

QTEST_MAIN(TestPayMethods)
#include "tst_paymethods.moc"
