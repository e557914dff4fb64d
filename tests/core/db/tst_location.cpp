/*
 * Checks how a database location typed as text is split into host, port and path, and how that
 * location is written back out. Each parse_data row goes through Db::ParseLocation and all three
 * fields are compared. The last test checks both output forms of one parsed location.
 */
#include "core/db/Database.h"

#include <QtTest>

class TestLocation : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("path");
        // With no host part the port still reads 3060, so the default port is filled in for local
        // files too.
        QTest::newRow("local file") << "/home/shop/vantor.fdb"
                                    << "" << 3060 << "/home/shop/vantor.fdb";
        QTest::newRow("server default port") << "till1:/data/shop.fdb"
                                             << "till1" << 3060 << "/data/shop.fdb";
        QTest::newRow("server with port") << "10.0.0.5/3051:/data/shop.fdb"
                                          << "10.0.0.5" << 3051 << "/data/shop.fdb";
        // A single letter before the colon is read as a drive, not a host, so the whole text stays
        // the local path.
        QTest::newRow("drive letter stays local") << "C:\\Data\\shop.fdb"
                                                  << "" << 3060 << "C:\\Data\\shop.fdb";
        QTest::newRow("blanks trimmed") << "  /tmp/a.fdb "
                                        << "" << 3060 << "/tmp/a.fdb";
        QTest::newRow("relative local") << "data/shop.fdb"
                                        << "" << 3060 << "data/shop.fdb";
    }
    void parse() {
        QFETCH(QString, text);
        const Db::Location l = Db::ParseLocation(text);
        QTEST(l.host, "host");
        QTEST(l.port, "port");
        QTEST(l.path, "path");
    }
    void firebirdNameAlwaysCarriesThePort() {
        const Db::Location l = Db::ParseLocation(QStringLiteral("srv:/d/x.fdb"));
        // The engine name spells out the port even when the text left it out. toString gives back
        // the short form that was typed.
        QCOMPARE(l.firebirdName(), QStringLiteral("srv/3060:/d/x.fdb"));
        QCOMPARE(l.toString(), QStringLiteral("srv:/d/x.fdb"));
    }
};

QTEST_GUILESS_MAIN(TestLocation)
#include "tst_location.moc"
