/*
 * Checks the MAINSQL upgrade script resource and how TDbUpgrader::GetMainSqlBlock cuts it into
 * per-version blocks. The resource must use only CR LF line ends and match the checked-out source
 * file byte for byte. It must hold a block for each version from 113 down to 63, newest first,
 * with block 78 present but empty. Small hand-made texts pin the cutting rules: the exact marker,
 * a missing end, and a missing block.
 */
#include "exchange/upgrade/DbUpgrader.h"

#include <QtTest>

using Upgrade::TDbUpgrader;

class TestMainSql : public QObject {
    Q_OBJECT
private slots:
    void resourceKeepsCrLfLineEnds() {
        QFile f(QStringLiteral(":/sql/MAINSQL"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // A lower bound on the size fails a truncated or empty resource before the byte loop could
        // pass trivially.
        QVERIFY(bytes.size() > 1000);
        // Each LF must follow a CR and each CR must precede an LF, so a line end in either
        // direction fails at its byte offset.
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n')
                QVERIFY2(i > 0 && bytes[i - 1] == '\r', qPrintable(QStringLiteral("bare LF at byte %1").arg(i)));
            if (bytes[i] == '\r')
                QVERIFY2(i + 1 < bytes.size() && bytes[i + 1] == '\n',
                         qPrintable(QStringLiteral("bare CR at %1").arg(i)));
        }
        // The checkout keeps the same bytes as the resource (git must not convert them).
        QFile source(QStringLiteral(VELMOR_MAINSQL_FILE));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(source.readAll(), bytes);
    }

    // Versions are walked from 113 down. Each marker's offset must exceed the previous one, so
    // higher versions come earlier in the text.
    void everyVersionHasItsBlockNewestFirst() {
        const QString text = Upgrade::MainSqlText();
        int previousAt = -1;
        for (int v = 113; v >= 63; --v) {
            const QString block = TDbUpgrader::GetMainSqlBlock(v);
            if (v == 78)
                QVERIFY2(block.trimmed().isEmpty(), "block 78 must be empty");
            else
                QVERIFY2(!block.trimmed().isEmpty(), qPrintable(QStringLiteral("block %1 is empty").arg(v)));
            const int at = text.indexOf(QStringLiteral("-- version_begin: %1\r\n").arg(v));
            // previousAt starts at -1, so a missing marker (indexOf gives -1) fails even for the
            // first version, 113.
            QVERIFY2(at > previousAt, qPrintable(QStringLiteral("block %1 out of order").arg(v)));
            previousAt = at;
        }
        // Versions just outside the range 63–113 yield nothing.
        QVERIFY(TDbUpgrader::GetMainSqlBlock(62).isEmpty());
        QVERIFY(TDbUpgrader::GetMainSqlBlock(114).isEmpty());
    }

    void cuttingFollowsTheMarkers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("block");
        const QString two = QStringLiteral("-- version_begin: 64\r\nB;\r\n-- version_end\r\n"
                                           "-- version_begin: 63\r\nA;\r\n-- version_end\r\n");
        QTest::newRow("found") << two << 63 << "A;\r\n";
        // The marker includes the CR LF after the number, so "6" does not match the start of "63".
        QTest::newRow("6 never matches 63") << two << 6 << "";
        QTest::newRow("absent") << two << 65 << "";
        // Without "-- version_end" the block runs to the end of the text.
        QTest::newRow("missing end takes the rest")
            << QStringLiteral("-- version_begin: 70\r\nX;\r\nY;\r\n") << 70 << "X;\r\nY;\r\n";
        // A marker ending in a bare LF is not recognised, so nothing is cut.
        QTest::newRow("marker needs its CR LF")
            << QStringLiteral("-- version_begin: 70\nX;\n-- version_end") << 70 << "";
        QTest::newRow("empty block") << QStringLiteral("-- version_begin: 78\r\n-- version_end\r\n") << 78 << "";
    }
    void cuttingFollowsTheMarkers() {
        QFETCH(QString, text);
        QFETCH(int, version);
        // QTEST compares the cut text with the row's "block" column.
        QTEST(TDbUpgrader::GetMainSqlBlock(text, version), "block");
    }
};

QTEST_GUILESS_MAIN(TestMainSql)
#include "tst_mainsql.moc"
