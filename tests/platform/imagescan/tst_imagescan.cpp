#include "platform/imagescan/FakeImageScanner.h"
#include "platform/imagescan/ImageScan.h"

#include "backoffice/clients/Clients.h"
#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "support/TestDb.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString s(const char* text) { return QString::fromUtf8(text); }
} // namespace

// Scan File through the real scanimage against SANE's "test" backend, which a private configuration
// folder (SANE_CONFIG_DIR with a dll.conf naming "test") makes the only backend.
class TestImageScan : public QObject {
    Q_OBJECT
    QTemporaryDir m_sane;

private slots:
    void initTestCase() {
        QVERIFY2(!QStandardPaths::findExecutable(s("scanimage")).isEmpty(),
                 "scanimage is missing: scripts/deps installs sane-utils");
        QFile conf(m_sane.filePath(s("dll.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("test\n");
        conf.close();
        qputenv("SANE_CONFIG_DIR", m_sane.path().toLocal8Bit());
    }

    // The test backend's sources are listed; one acquisition yields one image of the size it scans,
    // which the page stores as a JPEG named "file" with extension "jpg".
    void scanOneImageAndStoreIt() {
        ImageScan::SaneImageScanner scanner(s("scanimage"),
                                            {s("--resolution"), s("25"), s("--test-picture"), s("Grid")});
        const QStringList sources = scanner.Sources();
        QVERIFY2(sources.contains(s("test:0")), qPrintable(sources.join(u',')));
        const ImageScan::ScanResult r = scanner.Acquire(s("test:0"));
        QVERIFY2(!r.image.isNull(), qPrintable(r.error));
        QVERIFY(r.image.width() > 10 && r.image.height() > 10);

        TestSupport::TemplateCopy copy;
        QVERIFY2(copy.ok(), qPrintable(copy.error()));
        ScopedConfigIni ini;
        DataModule dm;
        QVERIFY(dm.Connect(Db::ParseLocation(copy.path())));
        const int client = Db::Sql::insertReturning(dm.co(),
                                                    s("insert into Client (fname, lname) values ('S', 'Can') "
                                                      "returning clientid"),
                                                    {}, s("CLIENTID"))
                               .toInt();
        QTemporaryDir temp;
        QString error;
        const int file = Clients::StoreScannedImage(dm.co(), client, r.image, temp.path(), &error);
        QVERIFY2(file > 0, qPrintable(error));
        QVERIFY(QFile::exists(temp.filePath(s("file.bmp"))));
        QSqlQuery q = Db::Sql::select(dm.co(), s("select name, ext, body from ClientFile where clientfileid=:f"),
                                      {{s("f"), file}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), s("file"));
        QCOMPARE(q.value(1).toString(), s("jpg"));
        const QByteArray body = q.value(2).toByteArray();
        QVERIFY(body.startsWith("\xff\xd8")); // a JPEG
        QImage stored;
        QVERIFY(stored.loadFromData(body, "JPG"));
        QCOMPARE(stored.size(), r.image.size());

        // No image: the page's message, nothing stored.
        QCOMPARE(Clients::StoreScannedImage(dm.co(), client, QImage(), temp.path(), &error), 0);
        QCOMPARE(error, Clients::NoImageMessage());
    }

    // A source that does not exist gives no image and says why; a missing program lists no source.
    void failuresGiveNoImage() {
        ImageScan::SaneImageScanner scanner;
        const ImageScan::ScanResult r = scanner.Acquire(s("nosuch:7"));
        QVERIFY(r.image.isNull());
        QVERIFY(!r.error.isEmpty());
        ImageScan::SaneImageScanner missing(s("/nonexistent/scanimage"));
        QVERIFY(missing.Sources().isEmpty());
        QVERIFY(missing.Acquire(s("test:0")).image.isNull());
    }

    // The fake records the sources asked and answers its image; installing it replaces the real one.
    void fakeIsInstalledAndRecords() {
        auto fake = std::make_shared<ImageScan::FakeImageScanner>();
        fake->image = QImage(4, 3, QImage::Format_RGB32);
        auto previous = ImageScan::SetImageScanner(fake);
        QCOMPARE(ImageScan::CurrentImageScanner().Sources(), QStringList{s("fake:0")});
        QCOMPARE(ImageScan::CurrentImageScanner().Acquire(s("fake:0")).image.size(), QSize(4, 3));
        QCOMPARE(fake->acquiredFrom, QStringList{s("fake:0")});
        ImageScan::SetImageScanner(previous);
    }
};

QTEST_MAIN(TestImageScan)
#include "tst_imagescan.moc"
