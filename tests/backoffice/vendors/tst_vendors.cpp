#include "backoffice/vendors/Vendors.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QtTest>

#include <algorithm>

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

int AddVendor(Db::Database& db, const QString& fname, const QString& lname, const QVariantMap& more = {}) {
    QStringList cols{s("fname"), s("lname")};
    QStringList marks{s(":fname"), s(":lname")};
    Db::Params params{{s("fname"), fname}, {s("lname"), lname}};
    for (auto it = more.begin(); it != more.end(); ++it) {
        cols << it.key();
        marks << s(":") + it.key();
        params.add(it.key(), it.value());
    }
    return Db::Sql::insertReturning(db,
                                    s("insert into Vendor (") + cols.join(u',') + s(") values (") + marks.join(u',') +
                                        s(") returning vendorid"),
                                    params, s("VENDORID"))
        .toInt();
}

int AddVOrder(Db::Database& db, int vendorId, int type = 0) {
    return Db::Sql::insertReturning(db,
                                    s("insert into VOrder (code, ordertype, status, sdate, vendorid) values "
                                      "(1, :t, 0, current_timestamp, :v) returning vorderid"),
                                    {{s("t"), type}, {s("v"), vendorId}}, s("VORDERID"))
        .toInt();
}

int VendorOf(Db::Database& db, int vorderId) {
    return Db::Sql::value(db, s("select vendorid from VOrder where vorderid=:o"), {{s("o"), vorderId}}).toInt();
}

QList<int> Ids(Db::DataSet& ds) {
    QList<int> ids;
    ds.fetchAll();
    for (int r = 0; r < ds.fetchedCount(); ++r) {
        ds.moveTo(r);
        ids << ds.keyValue().toInt();
    }
    return ids;
}

QList<int> Sorted(QList<int> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

class TestVendors : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::BackOfficeDesk> m_desk;
    Db::Database& db() { return m_desk->dm.co(); }
    Db::DataSet& vendors() { return m_desk->dm.qryVendors; }

private slots:
    void init() {
        m_desk = std::make_unique<TestSupport::BackOfficeDesk>();
        QVERIFY2(m_desk->ok(), qPrintable(m_desk->error()));
    }
    void cleanup() {
        Vendors::SetChooseTarget({});
        m_desk.reset();
    }

    // Find Now binds the typed text: quotes, "%" and "_" match themselves, case does not matter, and
    // only first and last name, company, phone, mobile and fax are searched; the list is by last name.
    void findNowIsBoundAndMatchesAsTyped() {
        const int obrien = AddVendor(db(), s("Sean"), s("O'Brien"), {{s("company"), s("Cork Foods")}});
        const int percent = AddVendor(db(), s("Ann"), s("Hundred%"), {{s("company"), s("A_B Ltd")}});
        const int phone = AddVendor(db(), s("Lee"), s("Zu"), {{s("phone"), s("555-0101")}});
        const int mobile = AddVendor(db(), s("Max"), s("Yo"), {{s("mobile"), s("0777 12")}});
        const int fax = AddVendor(db(), s("Nia"), s("Xi"), {{s("fax"), s("FAX-9")}});
        const int other = AddVendor(db(), s("Zed"), s("AxB Holdings"),
                                    {{s("email"), s("brien@x.test")}, {s("city"), s("Hundred%ville")}});
        const int accented = AddVendor(db(), s("Ece"), s("Öztürk"));
        Vendors::VendorsPageLogic page(vendors());
        const auto found = [&](const QString& text) {
            [&] { QVERIFY(page.FindNow(text)); }();
            return Sorted(Ids(vendors()));
        };
        QCOMPARE(found(s("o'bri")), QList<int>{obrien});
        QCOMPARE(found(s("O'BRIEN")), QList<int>{obrien});
        QCOMPARE(found(s("cork")), QList<int>{obrien});
        QCOMPARE(found(s("%")), QList<int>{percent});
        QCOMPARE(found(s("a_b")), QList<int>{percent});
        QCOMPARE(found(s("_")), QList<int>{percent});
        QCOMPARE(found(s("555-01")), QList<int>{phone});
        QCOMPARE(found(s("0777")), QList<int>{mobile});
        QCOMPARE(found(s("fax-9")), QList<int>{fax});
        QCOMPARE(found(s("ÖZTÜ")), QList<int>{accented});
        QCOMPARE(found(s("' or 1=1 --")), QList<int>{});
        QCOMPARE(found(s("\\")), QList<int>{});
        QCOMPARE(page.SearchText(), s("\\"));
        QCOMPARE(vendors().sql(), Vendors::ListSql(true)); // the text is only bound
        // Blanks around the text do not count; no text lists every vendor by last name.
        QCOMPARE(found(s("  o'brien ")), QList<int>{obrien});
        QVERIFY(page.Clear());
        QCOMPARE(page.SearchText(), QString());
        QCOMPARE(Ids(vendors()), (QList<int>{other, percent, obrien, fax, mobile, phone, accented}));
        QCOMPARE(found(s("   ")).size(), 7);
    }

    // The list keeps its search when shown again, selects the vendor it was given, and a vendor typed
    // but not saved is posted before the list changes (refused, the list stays as it was).
    void showSelectsAndSearchKeepsPendingRow() {
        const int ann = AddVendor(db(), s("Ann"), s("Able"));
        const int bob = AddVendor(db(), s("Bob"), s("Baker"));
        TestSupport::RecordingPrompt prompt;
        Vendors::VendorsPageLogic page(vendors());
        page.SetIds(bob, 0);
        QVERIFY(page.Show());
        QCOMPARE(vendors().keyValue().toInt(), bob);
        QVERIFY(!page.ChooseVisible());

        QVERIFY(vendors().append());
        vendors().setValue(s("fname"), s("Cleo"));
        QVERIFY(!page.FindNow(s("able"))); // last name missing: the shared rule refuses, once
        QCOMPARE(prompt.errors, QStringList{s("Please specify first name and last name.")});
        QVERIFY(vendors().isEditing());
        QCOMPARE(Db::Sql::value(db(), s("select count(*) from Vendor")).toInt(), 2);
        vendors().setValue(s("lname"), s("Carter"));
        QVERIFY(page.FindNow(s("able")));
        QCOMPARE(Ids(vendors()), QList<int>{ann});
        QCOMPARE(Db::Sql::value(db(), s("select count(*) from Vendor where lname='Carter'")).toInt(), 1);
        page.SetIds(ann, 0);
        QVERIFY(page.Show()); // shown again: the search stays
        QCOMPARE(Ids(vendors()), QList<int>{ann});
    }

    // Choose writes the current vendor into the stored document only, after posting pending edits,
    // hands both ids on and returns the vendor; without a document, with a refused post or with the
    // document gone it writes nothing and returns 0.
    void chooseWritesTheDocumentsVendor() {
        const int ann = AddVendor(db(), s("Ann"), s("Able"));
        const int bob = AddVendor(db(), s("Bob"), s("Baker"));
        const int doc = AddVOrder(db(), ann);
        const int otherDoc = AddVOrder(db(), ann, 1);
        QList<QPair<int, int>> handed;
        Vendors::SetChooseTarget([&](int vorderId, int vendorId) { handed << qMakePair(vorderId, vendorId); });
        TestSupport::RecordingPrompt prompt;
        Vendors::VendorsPageLogic page(vendors());

        page.SetIds(bob, 0); // from the main window: nothing to choose for
        QVERIFY(page.Show());
        QCOMPARE(page.Choose(), 0);
        QCOMPARE(VendorOf(db(), doc), ann);

        page.SetIds(ann, doc);
        QVERIFY(page.ChooseVisible());
        QVERIFY(page.Show());
        QCOMPARE(vendors().keyValue().toInt(), ann);
        QVERIFY(vendors().locateKey(bob));
        QVERIFY(vendors().edit());
        vendors().setValue(s("company"), s("Baker Bros"));
        QCOMPARE(page.Choose(), bob);
        QCOMPARE(VendorOf(db(), doc), bob);
        QCOMPARE(VendorOf(db(), otherDoc), ann);
        QCOMPARE(Db::Sql::value(db(), s("select company from Vendor where vendorid=:v"), {{s("v"), bob}}).toString(),
                 s("Baker Bros"));
        QCOMPARE(handed, (QList<QPair<int, int>>{{doc, bob}}));

        // A new vendor refused by the name rule is not chosen.
        QVERIFY(vendors().append());
        vendors().setValue(s("fname"), s("Cleo"));
        QCOMPARE(page.Choose(), 0);
        QCOMPARE(VendorOf(db(), doc), bob);
        QCOMPARE(handed.size(), 1);
        vendors().cancel();

        // The document was deleted meanwhile: said so, nothing handed on.
        Db::Sql::exec(db(), s("delete from VOrder where vorderid=:o"), {{s("o"), doc}});
        QVERIFY(vendors().locateKey(ann));
        prompt.errors.clear();
        QCOMPARE(page.Choose(), 0);
        QCOMPARE(prompt.errors, QStringList{s("This vendor document no longer exists.")});
        QCOMPARE(handed.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestVendors)
#include "tst_vendors.moc"
