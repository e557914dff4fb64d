// The tags that read the database (state, country, the logged-on worker and the order's worker), and
// the program's customer display reading its event rows through the data module.

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/pole/PoleMessage.h"
#include "core/services/OrderScreen.h"
#include "core/state/Settings.h"
#include "core/templates/TemplateTags.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace POSUtils;

namespace {

// OrderId returns Id, which a test sets to choose the order whose worker the tags read. Panel
// keeps every text sent to the flagged panel.
class OrderOnScreen : public Services::NullOrderScreen {
public:
    int Id = 0;
    QStringList Panel;
    int OrderId() const override { return Id; }
    void SetFlaggedPanelText(const QString& text) override { Panel << text; }
};

// Open and Claim report success so the display path goes on to DisplayText, which records every
// text shown.
class TextDisplay : public Services::NullPOSLineDisplay {
public:
    bool Open() override { return true; }
    bool Claim() override { return true; }
    void DisplayText(const QString& text, bool) override { Shown << text; }
    QStringList Shown;
};

} // namespace

class TestTemplateTagsDb : public QObject {
    Q_OBJECT
private slots:
    void databaseTags();
    void programDisplayReadsItsRows();
};

// Seeds state 901 and country 902, which PropSettings then points at. It also adds one worker, one
// order owned by that worker and one order with no worker.
void TestTemplateTagsDb::databaseTags() {
    TestSupport::TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    Db::Database& db = copy.db();
    Db::Sql::exec(db, QStringLiteral("insert into State (stateid, name) values (?, ?)"), {901, QStringLiteral("Ohio")});
    Db::Sql::exec(db, QStringLiteral("insert into Country (countryid, name) values (?, ?)"),
                  {902, QStringLiteral("Utopia")});
    const int worker =
        Db::Sql::insertReturning(
            db, QStringLiteral("insert into Worker (fname, lname, login) values (?, ?, ?) returning workerid"),
            {QStringLiteral("Sam"), QStringLiteral("Server"), QStringLiteral("sam")}, QStringLiteral("WORKERID"))
            .toInt();
    const int order = Db::Sql::insertReturning(db,
                                               QStringLiteral("insert into SOrder (orderno, status, workerid, sdate) "
                                                              "values (1, 0, ?, CURRENT_TIMESTAMP) returning orderid"),
                                               {worker}, QStringLiteral("ORDERID"))
                          .toInt();
    const int noWorker =
        Db::Sql::insertReturning(
            db,
            QStringLiteral(
                "insert into SOrder (orderno, status, sdate) values (2, 0, CURRENT_TIMESTAMP) returning orderid"),
            {}, QStringLiteral("ORDERID"))
            .toInt();

    // The previous configuration object is held and handed back at the end of the test.
    auto previousIni = SetConfigIni(std::make_unique<TVelmorMemIniFile>());
    ConfigIni()->WriteInteger(QStringLiteral("PropSettings"), QStringLiteral("StateId"), 901);
    ConfigIni()->WriteInteger(QStringLiteral("PropSettings"), QStringLiteral("CountryId"), 902);
    DataModule dm;
    QVERIFY(dm.Connect(Db::ParseLocation(copy.path())));
    ScopedDataModule scope(dm);
    // The workers query is positioned on the seeded worker. <workerfirstname> and <workerlastname>
    // then give "Sam Server", whichever order is on screen.
    dm.qryWorkers.open();
    QVERIFY(dm.qryWorkers.locate(QStringLiteral("workerid"), worker));
    OrderOnScreen screen;
    Services::IOrderScreen* previousScreen = Services::SetOrderScreen(&screen);

    const QString tpl = QStringLiteral("<propertystate>|<propertycountry>|<workerfirstname> <workerlastname>|"
                                       "<serverfirstname> <serverlastname> <serverlogin>");
    // With the worker's order on screen, the server tags read that order's worker and give "Sam
    // Server sam".
    screen.Id = order;
    QString text = tpl;
    ReplacePropertyTags(text);
    QCOMPARE(text, QStringLiteral("Ohio|Utopia|Sam Server|Sam Server sam"));
    // An order without a worker leaves the order's worker tags for a later step.
    screen.Id = noWorker;
    text = tpl;
    ReplacePropertyTags(text);
    QCOMPARE(text, QStringLiteral("Ohio|Utopia|Sam Server|<serverfirstname> <serverlastname> <serverlogin>"));
    // State 0 (none set) gives the empty text.
    ConfigIni()->WriteInteger(QStringLiteral("PropSettings"), QStringLiteral("StateId"), 0);
    text = QStringLiteral("[<propertystate>]");
    ReplacePropertyTags(text);
    QCOMPARE(text, QStringLiteral("[]"));

    Services::SetOrderScreen(previousScreen);
    SetConfigIni(std::move(previousIni));
}

// Empties PoleMsg and PoleEvent and enables only the OnNewOrder event, with no message rows.
// UsePole and PoleOnFlagged are switched on.
void TestTemplateTagsDb::programDisplayReadsItsRows() {
    TestSupport::TemplateCopy copy;
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    Db::Database& db = copy.db();
    Db::Sql::exec(db, QStringLiteral("delete from PoleMsg"));
    Db::Sql::exec(db, QStringLiteral("delete from PoleEvent"));
    Db::Sql::exec(db, QStringLiteral("insert into PoleEvent (code, useevent) values ('OnNewOrder', '1')"));
    DataModule dm;
    QVERIFY(dm.Connect(Db::ParseLocation(copy.path())));
    ScopedDataModule scope(dm);
    ProgramSettings s;
    s.UsePole = true;
    s.PoleOnFlagged = true;
    ScopedSettings settings(s);
    TextDisplay display;
    // SetLineDisplaySource returns the source it replaces, which is restored at the end. The new
    // source always hands out the recording display.
    LineDisplaySource previous = SetLineDisplaySource([&display] { return &display; });
    OrderOnScreen screen;
    Services::IOrderScreen* previousScreen = Services::SetOrderScreen(&screen);

    // The one event must send "Welcome" both to the line display and to the order screen's flagged
    // panel.
    ShowPoleMessage(QStringLiteral("OnNewOrder"), {});
    QCOMPARE(display.Shown, QStringList{QStringLiteral("Welcome")});
    QCOMPARE(screen.Panel, QStringList{QStringLiteral("Welcome")});

    Services::SetOrderScreen(previousScreen);
    SetLineDisplaySource(std::move(previous));
}

// Runs the test class without creating a GUI application object.
QTEST_GUILESS_MAIN(TestTemplateTagsDb)
#include "tst_templatetags_db.moc"
