#include "core/data/DataModule.h"
#include "support/OrderFakes.h"
#include "widgets/prompts/PlainOrderPrompts.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Runs act on the modal window once it is shown.
void WhenShown(std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, [act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            WhenShown(act);
            return;
        }
        act(w);
    });
}

} // namespace

class TestPlainOrderPrompts : public QObject {
    Q_OBJECT

private slots:
    void serialNumberTrimmedAndChecked() {
        DataModule dm;
        ScopedDataModule scope(dm);
        TestSupport::ScopedFakeStock stock;
        PlainOrderPrompts prompts;
        WhenShown([](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Enter Serial Number"));
            dialog->setTextValue(QStringLiteral("  SN-5 "));
            dialog->accept();
        });
        // A refund brings stock back: every number passes the check.
        QCOMPARE(prompts.AskSerialNumber(3, 4), std::optional<QString>(QStringLiteral("SN-5")));
    }

    void expiryDialogLooksRightAndCancels() {
        DataModule dm;
        ScopedDataModule scope(dm);
        TestSupport::ScopedFakeStock stock;
        PlainOrderPrompts prompts;
        WhenShown([](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Enter Expiration Date"));
            auto* date = w->findChild<QDateEdit*>();
            QVERIFY(date);
            QCOMPARE(date->minimumDate(), QDate::currentDate());
            w->grab().save(QDir::temp().filePath(QStringLiteral("velmor-expiry-dialog.png")));
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QVERIFY(!prompts.AskExpirationDate(3, 8).has_value());
        WhenShown([](QWidget* w) { w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); });
        const auto value = prompts.AskExpirationDate(3, 4);
        QVERIFY(value.has_value());
        QCOMPARE(*value, QDateTime(QDate::currentDate(), QTime(0, 0)));
    }

    void priceCancelledOrParsed() {
        PlainOrderPrompts prompts;
        WhenShown([](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            QCOMPARE(dialog->textValue(), QString()); // a line priced 0 opens empty
            dialog->reject();
        });
        QVERIFY(!prompts.AskPrice(0, 2).has_value());
    }
};

QTEST_MAIN(TestPlainOrderPrompts)
#include "tst_plainorderprompts.moc"
