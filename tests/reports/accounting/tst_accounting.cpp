/*
 * Tests the accounting helpers on a copy of the template database: exchange rates by date and the
 * cached home currency, rate text formatting and parsing, refusals to delete accounts and
 * currencies in use, and the account tree walk. Each database test empties the tables it relies on
 * and builds its own rows through the two helpers below, so the ids it compares come from the
 * database itself. The tree test needs no database and works on plain TAccItem values.
 */
#include "reports/accounting/Accounting.h"

#include "core/db/Sql.h"
#include "core/state/AccountingContext.h"
#include "reports/accounting/AccountLists.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace Accounting;

namespace {
// Runs an insert with a returning clause and gives back the named column as an int; callers pass
// the column name in upper case.
int insert(Db::Database& db, const QString& sql, const Db::Params& params, const char* key) {
    return Db::Sql::insertReturning(db, sql, params, QString::fromLatin1(key)).toInt();
}
int currency(Db::Database& db, const char* code) {
    return insert(db, QStringLiteral("insert into currency (code) values (?) returning currencyid"),
                  {QString::fromLatin1(code)}, "CURRENCYID");
}
} // namespace

class TestAccounting : public QObject {
    Q_OBJECT
private slots:
    // The rate of a date is the latest dated on or before it; before the first there is none (0); the
    // home currency is the lowest id, and the next one once that is deleted.
    void ratesAndHomeCurrency() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Db::Database& db = t.db();
        // With no currency at all, loading sets the home currency id to 0.
        Db::Sql::exec(db, QStringLiteral("delete from currency"));
        LoadHomeCurrency(db);
        QCOMPARE(HomeCurrencyId(), 0);
        const int eur = currency(db, "EUR");
        const int usd = currency(db, "USD");
        LoadHomeCurrency(db);
        // EUR was inserted first, so it has the lowest id and becomes the home currency.
        QCOMPARE(HomeCurrencyId(), eur);

        const QDateTime jan1(QDate(2026, 1, 1), QTime(0, 0));
        const QDateTime feb1(QDate(2026, 2, 1), QTime(0, 0));
        for (const auto& [date, rate] : {std::pair{jan1, 1.1}, std::pair{feb1, 1.123456}})
            Db::Sql::exec(db,
                          QStringLiteral("insert into exrate (fromcurrencyid, tocurrencyid, edate, rate) values "
                                         "(?, ?, ?, ?)"),
                          {eur, usd, date, rate});
        const struct {
            QDateTime when;
            int from, to;
            double rate;
        } cases[] = {
            {jan1.addSecs(-1), eur, usd, 0},        {jan1, eur, usd, 1.1}, {feb1.addDays(-1), eur, usd, 1.1},
            {feb1.addDays(30), eur, usd, 1.123456}, {feb1, usd, eur, 0}, // no rate the other way round
        };
        for (const auto& c : cases)
            QCOMPARE(ExchangeRate(db, c.from, c.to, c.when), c.rate);

        Db::Sql::exec(db, QStringLiteral("delete from currency where currencyid=?"), {eur});
        // HomeCurrencyId keeps the loaded value until LoadHomeCurrency runs again.
        QCOMPARE(HomeCurrencyId(), eur); // read again only when a page loads it
        LoadHomeCurrency(db);
        QCOMPARE(HomeCurrencyId(), usd);
    }

    void rateText() {
        const QString dp = QLocale::system().decimalPoint();
        // Rates are shown with six decimals and the system decimal point: 1.5 gives 1, the point,
        // then 500000.
        QCOMPARE(FormatRate(1.5), QStringLiteral("1") + dp + QStringLiteral("500000"));
        QCOMPARE(FormatRate(0), QStringLiteral("0") + dp + QStringLiteral("000000"));
        bool ok = false;
        // Empty text parses as 0 and counts as valid.
        QCOMPARE(ParseRate(QString(), &ok), 0.0);
        QVERIFY(ok);
        // Spaces around the number are ignored.
        QCOMPARE(ParseRate(QStringLiteral(" 2") + dp + QStringLiteral("25 "), &ok), 2.25);
        QVERIFY(ok);
        // Invalid text also gives 0 but with ok false, so only ok tells it from an empty entry.
        for (const char* bad : {"abc", "1x", "--1"}) {
            QCOMPARE(ParseRate(QString::fromLatin1(bad), &ok), 0.0);
            QVERIFY2(!ok, bad);
        }
        QVERIFY(RateNotNumberMessage(QStringLiteral("abc")).contains(QStringLiteral("abc")));
    }

    // An account that splits or child accounts refer to is not deleted: the refusal is said before the
    // question, and again when a split arrives while the question is open. A currency that accounts or
    // transactions are kept in is not deleted either. Unused ones go.
    void deleteInUse() {
        TestSupport::TemplateCopy t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Db::Database& db = t.db();
        TestSupport::RecordingPrompt prompt;
        Db::Sql::exec(db, QStringLiteral("delete from account"));
        Db::Sql::exec(db, QStringLiteral("delete from currency"));
        const int eur = currency(db, "EUR");
        const int usd = currency(db, "USD");
        const int gbp = currency(db, "GBP");
        auto account = [&](const char* name, int parent, int currencyId) {
            return insert(db,
                          QStringLiteral("insert into account (name, parentaccountid, currencyid) values (?, ?, ?) "
                                         "returning accountid"),
                          {QString::fromLatin1(name), parent, currencyId}, "ACCOUNTID");
        };
        const int assets = account("Assets", 0, eur);
        const int bank = account("Bank", assets, eur);
        const int spare = account("Spare", 0, usd);
        const int trans =
            insert(db, QStringLiteral("insert into trans (num) values ('1') returning transid"), {}, "TRANSID");
        auto split = [&](int accountId) {
            Db::Sql::exec(db, QStringLiteral("insert into split (transid, accountid, tramount) values (?, ?, 5)"),
                          {trans, accountId});
        };
        split(bank);

        // Show opens the list's data so locate can move to a row before Delete.
        TAccountList list(db);
        list.Show();
        auto exists = [&](int id) {
            return Db::Sql::value(db, QStringLiteral("select count(*) from account where accountid=?"), {id}).toInt();
        };
        QStringList asked;
        const struct {
            int account;
            const char* message;
        } refused[] = {
            {assets, "The account \"Assets\" cannot be deleted: other accounts are under it."},
            {bank, "The account \"Bank\" cannot be deleted: transactions have splits on it."},
        };
        for (const auto& c : refused) {
            prompt.errors.clear();
            QVERIFY(list.Data().locate(QStringLiteral("accountid"), c.account));
            // Delete takes the confirmation question as a callback; returning true answers yes.
            QVERIFY(!list.Delete([&](const QString& q) {
                asked << q;
                return true;
            }));
            QCOMPARE(prompt.errors, QStringList{QString::fromUtf8(c.message)});
            QCOMPARE(exists(c.account), 1);
        }
        // Neither refusal reached the question: both were found before asking.
        QCOMPARE(asked, QStringList{});

        // A split posted on another till while the question is open.
        prompt.errors.clear();
        QVERIFY(list.Data().locate(QStringLiteral("accountid"), spare));
        // The split is added from inside the question, so Delete must check again after the
        // answer.
        QVERIFY(!list.Delete([&](const QString&) {
            split(spare);
            return true;
        }));
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(exists(spare), 1);
        Db::Sql::exec(db, QStringLiteral("delete from split where accountid=?"), {spare});
        QVERIFY(list.Data().locate(QStringLiteral("accountid"), spare));
        // Once the split is gone the same account is deleted.
        QVERIFY(list.Delete([](const QString&) { return true; }));
        QCOMPARE(exists(spare), 0);

        // Currencies: EUR holds accounts, USD a transaction, GBP nothing.
        Db::Sql::exec(db, QStringLiteral("update trans set currencyid=? where transid=?"), {usd, trans});
        Db::DataSet currencies(db, QStringLiteral("qryCurrencies"));
        currencies.setSql(QStringLiteral("select * from Currency order by currencyid"));
        currencies.setTable(QStringLiteral("Currency"), QStringLiteral("currencyid"),
                            QStringLiteral("GEN_CURRENCY_ID"));
        currencies.open();
        prompt.errors.clear();
        for (int id : {eur, usd}) {
            QVERIFY(currencies.locate(QStringLiteral("currencyid"), id));
            QVERIFY(!DeleteCurrency(currencies));
        }
        QCOMPARE(prompt.errors,
                 (QStringList{QStringLiteral("The currency \"EUR\" cannot be deleted: accounts or transactions are "
                                             "kept in it."),
                              QStringLiteral("The currency \"USD\" cannot be deleted: accounts or transactions are "
                                             "kept in it.")}));
        QVERIFY(currencies.locate(QStringLiteral("currencyid"), gbp));
        // GBP holds nothing, so it is deleted and two currencies remain.
        QVERIFY(DeleteCurrency(currencies));
        QCOMPARE(Db::Sql::value(db, QStringLiteral("select count(*) from currency")).toInt(), 2);
    }

    // Depth-first from the root in the list's order; an orphan is left out; a cycle is neither walked
    // for ever nor listed, and is reported; a row claiming the root's id 0 is not walked into.
    void accountTree() {
        auto acc = [](int id, int parent, const char* name) {
            TAccItem a;
            a.accountid = id;
            a.parentaccountid = parent;
            a.name = QString::fromLatin1(name);
            return a;
        };
        // Ids 6 and 7 point at each other, 8 at itself, and a row with id 0 claims the root's id;
        // the parent 99 of id 5 does not exist.
        std::vector<TAccItem> items{
            acc(1, 0, "Assets"), acc(2, 1, "Bank"),   acc(3, 2, "Till"), acc(4, 0, "Income"),    acc(5, 99, "Orphan"),
            acc(6, 7, "Loop A"), acc(7, 6, "Loop B"), acc(8, 8, "Self"), acc(0, 0, "Root twin"), acc(9, 1, "Cash")};
        QList<int> cycles;
        const QList<TAccItem*> walked = WalkAccountTree(items, &cycles);
        QStringList shown;
        for (const TAccItem* a : walked)
            shown << IndentedName(*a);
        // Three spaces per level below the top: level 2 gets three, level 3 gets six; Cash follows
        // Till because the subtree of Bank is walked first.
        QCOMPARE(shown, (QStringList{QStringLiteral("Assets"), QStringLiteral("   Bank"), QStringLiteral("      Till"),
                                     QStringLiteral("   Cash"), QStringLiteral("Income")}));
        // Levels count from 1 at the top, so Till, under Assets and Bank, is level 3.
        QCOMPARE(walked[2]->level, 3);
        std::sort(cycles.begin(), cycles.end());
        // The orphan 5 is neither walked nor reported; the root twin 0 is reported along with the
        // loop members 6, 7 and 8.
        QCOMPARE(cycles, (QList<int>{0, 6, 7, 8}));
    }
};

QTEST_MAIN(TestAccounting)
#include "tst_accounting.moc"
