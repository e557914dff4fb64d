// The guest folio of one stay with a room charge, a sale on account with two items and a deposit:
// filled into a template (brace tags, the charges block, the sums) and printed on the band engine
// (tax columns only for enabled taxes, the sale's items under it, names escaped in the HTML export).

#include "reports/html/hotel/Folio.h"
#include "reports/html/hotel/PrintedFolio.h"
#include "support/TestDb.h"

#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/state/Settings.h"
#include "reports/engine/ReportExport.h"

#include <QtTest>

namespace {
// A time on the given day of March 2026 at the given hour.
QDateTime at(int day, int hour = 0) { return QDateTime(QDate(2026, 3, day), QTime(hour, 0)); }
} // namespace

// Each test gets a fresh database copy, filled in init and dropped in cleanup.
class TestFolio : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TemplateCopy> m_copy;
    Db::Database& db() { return m_copy->db(); }
    // Appends the returning clause and reads the key column back in upper case.
    int insert(const QString& sql, const Db::Params& params, const QString& key) {
        return Db::Sql::insertReturning(db(), sql + QStringLiteral(" returning ") + key, params, key.toUpper()).toInt();
    }
    int m_guest = 0, m_stay = 0;

private slots:
    void init() {
        m_copy = std::make_unique<TestSupport::TemplateCopy>();
        QVERIFY2(m_copy->ok(), qPrintable(m_copy->error()));
        // Markup and "&" in the last name check escaping in the HTML export.
        m_guest = insert(QStringLiteral("insert into client (fname, lname) values ('Bo', '<b>Lee & Co')"), {},
                         QStringLiteral("clientid"));
        const int room = insert(QStringLiteral("insert into room (code) values ('301')"), {}, QStringLiteral("roomid"));
        m_stay = insert(QStringLiteral("insert into stay (clientid, status, cidate, codate) values (?, 0, ?, ?)"),
                        {m_guest, at(10, 14), at(12, 12)}, QStringLiteral("stayid"));
        // Subtotal 100 plus tax1 10, tax2 2 and tax6 3 gives a total of 115.
        const int charge =
            insert(QStringLiteral("insert into roomcharge (stayid, roomid, clientid, sdate, fromdate, "
                                  "todate, subtotal, tax1, tax2, tax3, tax4, tax5, tax6, total) "
                                  "values (?, ?, ?, ?, ?, ?, 100, 10, 2, 0, 0, 0, 3, 115)"),
                   {m_stay, room, m_guest, at(11, 9), at(10, 14), at(11, 14)}, QStringLiteral("roomchargeid"));
        // The sale is 12 with tax 1 and tax6 0.5. Its one line of 2 Coffee at 3 becomes "2 x
        // Coffee" in the printed folio.
        const int order = insert(QStringLiteral("insert into sorder (sdate, status, tax, tax2, tax3, tax4, tax5, tax6, "
                                                "total) values (?, 1, 1, 0, 0, 0, 0, 0.5, 12)"),
                                 {at(11, 10)}, QStringLiteral("orderid"));
        const int item =
            insert(QStringLiteral("insert into item (name) values ('Coffee')"), {}, QStringLiteral("itemid"));
        Db::Sql::exec(db(), QStringLiteral("insert into menuitem (orderid, itemid, qty, price) values (?, ?, 2, 3)"),
                      {order, item});
        // All three moves go on the same guest and stay. The type and the linked order or charge
        // differ per move.
        const auto move = [&](int type, int moveOrder, double amount, const QDateTime& when) {
            Db::Sql::exec(db(),
                          QStringLiteral("insert into clientaccount (sdate, clientid, amount, movetypeid, "
                                         "moveorderid, stayid) values (?, ?, ?, ?, ?, ?)"),
                          {when, m_guest, amount, type, moveOrder, m_stay});
        };
        move(2, charge, 115, at(11, 9));
        move(0, order, 12, at(11, 10));
        // The negative move is the deposit, and it reduces the folio amount.
        move(1, 77, -100, at(11, 11));
    }
    void cleanup() { m_copy.reset(); }

    void templateFolio() {
        POSUtils::ScopedSettings settings;
        TFolio folio(db());
        folio.ClientId = m_guest;
        folio.StayId = m_stay;
        folio.TemplateText = QStringLiteral("{$foliono}|<FolioStatus>|<charges>[<chargedescription>;<chargeroom>;"
                                            "<chargetax1>;<chargetax6>;<chargeamount>]</charges>|<foliotax1>|"
                                            "<foliotax6>|<folioamount>");
        const QString page = folio.Render();
        const auto m = [](double v) { return POSUtils::FormatMoney(v); };
        // The stay id fills %1. The ten values then fill %2 to %11 in turn, with m(0) filling both
        // %8, and m(27) fills %12. The sums are tax1 10 + 1 = 11, tax6 3 + 0.5 = 3.5 and amount
        // 115 + 12 − 100 = 27.
        const QString expected = QStringLiteral("%1|Checked In|[Room Charge;301;%2;%3;%4][Sales Order;;%5;%6;%7]"
                                                "[Deposit into Account;;%8;%8;%9]|%10|%11|%12")
                                     .arg(m_stay)
                                     .arg(m(10), m(3), m(115), m(1), m(0.5), m(12), m(0), m(-100), m(11), m(3.5))
                                     .arg(m(27));
        QCOMPARE(page, expected);
    }

    void printedFolio() {
        POSUtils::ProgramSettings s;
        // Only tax 1 and tax 6 are enabled. Tax 2 has a name, but "Levy" must not appear, even
        // though the room charge carries tax2.
        s.CalcTax = {true, false, false, false, false, true};
        s.TaxName[0] = QStringLiteral("VAT");
        s.TaxName[1] = QStringLiteral("Levy");
        s.TaxName[5] = QStringLiteral("City tax");
        POSUtils::ScopedSettings settings(s);
        PrintedFolio::FolioPrint print(db(), m_stay, m_guest);
        QVERIFY2(print.report().Prepare(), qPrintable(print.report().error()));
        const QString html = QString::fromUtf8(ReportEngine::ExportHtml(print.report().Prepared()));
        // The guest name appears escaped, and its raw markup must not reach the export.
        QVERIFY(html.contains(QStringLiteral("Bo &lt;b&gt;Lee &amp; Co")));
        QVERIFY(!html.contains(QStringLiteral("<b>Lee")));
        for (const char* text : {"Guest Folio", "Room Charge", "Sales Order", "Deposit into Account", "2 x Coffee",
                                 "VAT", "City tax", "301"})
            QVERIFY2(html.contains(QLatin1String(text)), text);
        QVERIFY(!html.contains(QStringLiteral("Levy")));
        // The folio balance of 27 appears, formatted as an amount.
        QVERIFY(html.contains(POSUtils::FormatAmount(27)));
        // The sale's item line must come after the sale and before the deposit that follows it.
        QVERIFY(html.indexOf(QStringLiteral("Sales Order")) < html.indexOf(QStringLiteral("2 x Coffee")));
        QVERIFY(html.indexOf(QStringLiteral("2 x Coffee")) < html.indexOf(QStringLiteral("Deposit into Account")));
    }
};

QTEST_MAIN(TestFolio)
#include "tst_folio.moc"
