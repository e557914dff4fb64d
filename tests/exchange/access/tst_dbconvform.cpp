// The converter window: its controls and bars, a run seen through its log, one run at a time, and a
// close during a run that asks, stops and keeps nothing.

#include "exchange/access/DbConvForm.h"

#include "ConvFixture.h"

#include "core/db/Database.h"

#include "support/AnsweringYesNo.h"
#include "support/Screenshots.h"
#include "widgets/button/VelmorButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QtTest>

using namespace DBConv;

namespace {

// A small shop, one table long enough to see the table bar move.
QString writeShop(const QTemporaryDir& dir) {
    ConvFixture::Shop shop;
    auto& lines = shop.table(QStringLiteral("MENUITEM"));
    for (int key = 3; key <= 3000; ++key)
        lines.addRow(key);
    const QString mdb = dir.filePath(QStringLiteral("Old Shop.mdb"));
    QString error;
    if (!shop.write(mdb, &error))
        qWarning("%s", qPrintable(error));
    return mdb;
}

void setPaths(TfrmDBConv& form, const QString& mdb) {
    form.edtAccessFilePath->setText(mdb);
    form.edtFirebirdFilePath->setText(FirebirdPathOf(mdb));
}

QString lastLine(const TfrmDBConv& form) { return form.mmoStatus->toPlainText().split(QLatin1Char('\n')).last(); }

} // namespace

class tst_DbConvForm : public QObject {
    Q_OBJECT

private slots:
    void controls() {
        TfrmDBConv form;
        QCOMPARE(form.windowTitle(), QStringLiteral("MS Access to Firebird Converter"));
        QCOMPARE(form.lblAccessFilePath->text(), QStringLiteral("Access File Path:"));
        QCOMPARE(form.lblFirebirdFilePath->text(), QStringLiteral("Firebird File Path:"));
        QCOMPARE(form.lblProgress->text(), QStringLiteral("Overall progress"));
        QCOMPARE(form.lblTable->text(), QStringLiteral("Single table conversion progress"));
        QCOMPARE(form.btnConvert->Caption(), QStringLiteral("Convert"));
        QVERIFY(form.lblInfo->text().startsWith(QLatin1String("Please click on Convert button")));
        QCOMPARE(form.barProgress->maximum(), 49);
        QCOMPARE(form.barTable->maximum(), 50);
        // A table of 250 rows: 1 of 2 after row 100, 2 of 2 after row 200.
        form.ShowRowProgress(100, 250);
        QCOMPARE(form.barTable->maximum(), 2);
        QCOMPARE(form.barTable->value(), 1);
        form.ShowRowProgress(200, 250);
        QCOMPARE(form.barTable->value(), 2);
        form.StepDone();
        QCOMPARE(form.barProgress->value(), 1);
        QVERIFY(lastLine(form).endsWith(QLatin1String(": Done")));
    }

    void runToTheEnd() {
        QTemporaryDir dir;
        const QString mdb = writeShop(dir);
        TfrmDBConv form;
        setPaths(form, mdb);
        form.show();
        QSignalSpy finished(&form, &TfrmDBConv::convertFinished);
        QSignalSpy steps(form.barProgress, &QProgressBar::valueChanged);
        form.btnConvert->click();
        QVERIFY(form.Running());
        QVERIFY(!form.btnConvert->isEnabled());
        form.btnConvertClick(); // a second start while the first runs is refused
        // The window answers while the copy runs: its bar moves under the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(form.barProgress->value() >= 10, 120000);
        TestSupport::SaveScreenshot(&form, QStringLiteral("dbconv-running"));
        if (finished.isEmpty())
            QVERIFY(finished.wait(300000));
        QCOMPARE(finished.count(), 1);
        TestSupport::SaveScreenshot(&form, QStringLiteral("dbconv-done"));
        QVERIFY2(form.Succeeded(), qPrintable(form.mmoStatus->toPlainText()));
        QCOMPARE(form.barProgress->value(), 49);
        QVERIFY(lastLine(form).endsWith(QLatin1String(": You may close converter now and start using the program")));
        QCOMPARE(form.mmoStatus->toPlainText().count(QStringLiteral(": Done\n")), 49);
        QVERIFY(Db::LooksLikeFirebirdFile(FirebirdPathOf(mdb)));
        QVERIFY(!form.btnConvert->isEnabled());
        form.close();
        QVERIFY(!form.isVisible());
    }

    void closeDuringRunAsksAndStops() {
        QTemporaryDir dir;
        const QString mdb = writeShop(dir);
        TestSupport::AnsweringYesNo answers;
        answers.answers = {false};
        TfrmDBConv form;
        setPaths(form, mdb);
        form.show();
        QSignalSpy finished(&form, &TfrmDBConv::convertFinished);
        form.btnConvert->click();
        QTRY_VERIFY_WITH_TIMEOUT(form.mmoStatus->toPlainText().contains(QLatin1String("Exporting items")), 120000);
        // "No": the run goes on and the window stays.
        form.close();
        QCOMPARE(answers.questions.size(), 1);
        QVERIFY(form.isVisible());
        QVERIFY(form.Running());
        // "Yes": the run stops; the window closes when it has, and nothing of the new file is left.
        form.close();
        QCOMPARE(answers.questions.size(), 2);
        QVERIFY(answers.questions.last().startsWith(QLatin1String("The conversion is still running.")));
        if (finished.isEmpty())
            QVERIFY(finished.wait(120000));
        QTRY_VERIFY(!form.isVisible());
        QVERIFY(!form.Succeeded());
        QVERIFY(!QFileInfo::exists(FirebirdPathOf(mdb)));
        QVERIFY(!QFileInfo::exists(TAccessConversion::WorkPathOf(FirebirdPathOf(mdb))));
    }
};

QTEST_MAIN(tst_DbConvForm)
#include "tst_dbconvform.moc"
