#include "reports/accounting/TransJournal.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/state/AccountingContext.h"
#include "reports/accounting/AccountLists.h"
#include "reports/accounting/Accounting.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QtTest>

using Accounting::SplitField;
using Accounting::TTransJournal;
using Db::Sql::value;

namespace {

const QDate kToday(2026, 3, 14);

// A ledger of two currencies: EUR (home) and USD, with a rate of 0.9 EUR per USD from 1 March.
struct Ledger {
    explicit Ledger(Db::Database& d) : db(d) {
        Db::Sql::exec(db, QStringLiteral("delete from currency"));
        eur = insert(QStringLiteral("insert into currency (code) values ('EUR') returning currencyid"), {},
                     QStringLiteral("CURRENCYID"));
        usd = insert(QStringLiteral("insert into currency (code) values ('USD') returning currencyid"), {},
                     QStringLiteral("CURRENCYID"));
        Db::Sql::exec(db,
                      QStringLiteral("insert into exrate (fromcurrencyid, tocurrencyid, edate, rate) values (?, ?, ?, "
                                     "0.9)"),
                      {usd, eur, QDateTime(QDate(2026, 3, 1), QTime(0, 0))});
        bank = account(QStringLiteral("Bank"), eur, 0);
        sales = account(QStringLiteral("Sales"), eur, 0);
        dollars = account(QStringLiteral("Dollar account"), usd, bank);
    }
    int insert(const QString& sql, const Db::Params& p, const QString& column) {
        return Db::Sql::insertReturning(db, sql, p, column).toInt();
    }
    int account(const QString& name, int currency, int parent) {
        return insert(QStringLiteral("insert into account (name, currencyid, parentaccountid, acctype) values (?, ?, "
                                     "?, 0) returning accountid"),
                      {name, currency, parent}, QStringLiteral("ACCOUNTID"));
    }
    Db::Database& db;
    int eur = 0, usd = 0, bank = 0, sales = 0, dollars = 0;
};

struct Split {
    int accountid;
    QString note;
    double tramount;
    double accamount;
    bool operator==(const Split&) const = default;
};

QList<Split> splitsOf(Db::Database& db, int transId) {
    QList<Split> out;
    QSqlQuery q = Db::Sql::select(
        db, QStringLiteral("select accountid, note, tramount, accamount from split where transid=? order by splitid"),
        {transId});
    while (q.next())
        out.append(
            {q.value(0).toInt(), q.value(1).toString(), Db::DecimalValue(q.value(2)), Db::DecimalValue(q.value(3))});
    return out;
}

std::shared_ptr<TPrefs> prefsWithNumbers(bool on) {
    auto p = std::make_shared<TPrefs>();
    p->AutoCreateTransNumbers = on;
    return p;
}

QString amount(double x) { return POSUtils::FormatAmount(x); }

} // namespace

class TestTransJournal : public QObject {
    Q_OBJECT

    struct Fixture {
        TestSupport::TemplateCopy t;
        ScopedConfigIni config;
        DataModule dm;
        std::unique_ptr<ScopedDataModule> scoped;
        std::unique_ptr<Ledger> ledger;
        std::unique_ptr<TTransJournal> journal;
        bool open() {
            if (!t.ok() || !dm.Connect(Db::ParseLocation(t.path())))
                return false;
            scoped = std::make_unique<ScopedDataModule>(dm);
            ledger = std::make_unique<Ledger>(dm.co());
            journal = std::make_unique<TTransJournal>(dm.co());
            journal->SetToday([] { return kToday; });
            return true;
        }
        Db::Database& db() { return dm.co(); }
    };

private slots:
    // The number of a new transaction follows the newest one; a newest number that is no whole number
    // stops New with a message and writes nothing.
    void numbering_data() {
        QTest::addColumn<bool>("autoNumbers");
        QTest::addColumn<QString>("newest"); // "<none>": no transaction yet
        QTest::addColumn<QString>("expected"); // "<refused>": New refuses
        QTest::newRow("first") << true << "<none>"
                               << "1";
        QTest::newRow("next") << true << "41"
                              << "42";
        QTest::newRow("blanks") << true << " 9 "
                                << "10";
        QTest::newRow("not a number") << true << "A-7"
                                      << "<refused>";
        QTest::newRow("off") << false << "41"
                             << "";
    }
    void numbering() {
        QFETCH(bool, autoNumbers);
        QFETCH(QString, newest);
        QFETCH(QString, expected);
        Fixture f;
        QVERIFY(f.open());
        Preferences::ScopedPrefs prefs(prefsWithNumbers(autoNumbers));
        TestSupport::RecordingPrompt prompt;
        if (newest != QLatin1String("<none>"))
            Db::Sql::exec(f.db(), QStringLiteral("insert into trans (num) values (?)"), {newest});
        const int before = value(f.db(), QStringLiteral("select count(*) from trans")).toInt();
        f.journal->Show();
        const bool made = f.journal->New();
        if (expected == QLatin1String("<refused>")) {
            QVERIFY(!made);
            QCOMPARE(prompt.errors.size(), 1);
            QVERIFY(prompt.errors[0].contains(newest));
            QCOMPARE(value(f.db(), QStringLiteral("select count(*) from trans")).toInt(), before);
            QCOMPARE(value(f.db(), QStringLiteral("select count(*) from split")).toInt(), 0);
            return;
        }
        QVERIFY(made);
        QVERIFY(prompt.errors.isEmpty());
        const int id = f.journal->CurrentTransId();
        QVERIFY(id > 0);
        QCOMPARE(value(f.db(), QStringLiteral("select coalesce(num, '') from trans where transid=?"), {id}).toString(),
                 expected);
        QCOMPARE(value(f.db(), QStringLiteral("select tdate from trans where transid=?"), {id}).toDateTime(),
                 QDateTime(kToday, QTime(0, 0)));
        QCOMPARE(value(f.db(), QStringLiteral("select currencyid from trans where transid=?"), {id}).toInt(),
                 f.ledger->eur);
        // Two empty splits, stored and shown.
        QCOMPARE(value(f.db(), QStringLiteral("select count(*) from split where transid=? and accountid is null"), {id})
                     .toInt(),
                 2);
        QCOMPARE(f.journal->Splits().size(), size_t(2));
    }

    // A split without an account refuses the whole save; an unbalanced transaction is saved after a
    // warning; debits are stored positive and credits negative, the amount in the account's currency
    // the same as the transaction's for a home-currency account.
    void saveSplits() {
        Fixture f;
        QVERIFY(f.open());
        Preferences::ScopedPrefs prefs(prefsWithNumbers(true));
        TestSupport::RecordingPrompt prompt;
        f.journal->Show();
        QVERIFY(f.journal->New());
        const int id = f.journal->CurrentTransId();
        TTransJournal& j = *f.journal;
        j.SetAccount(0, f.ledger->bank);
        j.SetText(0, SplitField::Note, QStringLiteral("Takings"));
        j.KeyPressed(0, SplitField::Debit);
        j.SetText(0, SplitField::Debit, QStringLiteral("100"));
        j.KeyReleased(0, SplitField::Debit);
        j.KeyPressed(1, SplitField::Credit);
        j.SetText(1, SplitField::Credit, QStringLiteral("60"));
        j.KeyReleased(1, SplitField::Credit);
        QCOMPARE(j.TotalDebit(), 100.0);
        QCOMPARE(j.TotalCredit(), 60.0);
        QCOMPARE(j.Difference(), 40.0);

        // The second split has no account: nothing at all is written, not even the first split.
        QVERIFY(!j.SaveSplits());
        QCOMPARE(prompt.errors, QStringList{QStringLiteral("Please select an account")});
        prompt.informations.clear(); // the warning came first
        QCOMPARE(splitsOf(f.db(), id), (QList<Split>{{0, QString(), 0, 0}, {0, QString(), 0, 0}}));

        j.SetAccount(1, f.ledger->sales);
        QVERIFY(j.Save());
        QCOMPARE(prompt.informations,
                 QStringList{QStringLiteral("Total debit does not match to total credit.")}); // the warning
        QCOMPARE(splitsOf(f.db(), id), (QList<Split>{{f.ledger->bank, QStringLiteral("Takings"), 100, 100},
                                                     {f.ledger->sales, QString(), -60, -60}}));

        // The list shows the accounts and half the moved amounts; the splits come back as saved.
        QCOMPARE(j.CurrentTransId(), id);
        QCOMPARE(j.Trans().value(QStringLiteral("accounts")).toString().split(QLatin1Char(',')).size(), 2);
        QCOMPARE(Db::DecimalValue(j.Trans().value(QStringLiteral("total"))), 80.0);
        QCOMPARE(j.Splits().size(), size_t(2));
        QCOMPARE(j.Splits()[0].debit, amount(100));
        QCOMPARE(j.Splits()[0].credit, QString());
        QCOMPARE(j.Splits()[1].credit, amount(60));
        QCOMPARE(j.Difference(), 40.0);

        // The difference goes into the credit being typed of a third split; its debit is emptied.
        QVERIFY(j.AddSplit());
        j.SetAccount(2, f.ledger->sales);
        j.SetText(2, SplitField::Debit, QStringLiteral("3"));
        j.TakeDifference(2, SplitField::Credit);
        QCOMPARE(j.Splits()[2].debit, QString());
        QCOMPARE(j.Splits()[2].credit, amount(40));
        QCOMPARE(j.Difference(), 0.0);
        prompt.informations.clear();
        QVERIFY(j.SaveSplits());
        QVERIFY(prompt.informations.isEmpty());
        QCOMPARE(splitsOf(f.db(), id).at(2).tramount, -40.0);
    }

    // Typing on one side empties the other side in both currencies; an account in another currency
    // takes the rate of the transaction's date, and amounts follow through it only when a key is let
    // go in an amount (not when only the rate changes).
    void crossCurrency() {
        Fixture f;
        QVERIFY(f.open());
        Preferences::ScopedPrefs prefs(prefsWithNumbers(true));
        TestSupport::RecordingPrompt prompt;
        f.journal->Show();
        QVERIFY(f.journal->New());
        const int id = f.journal->CurrentTransId();
        TTransJournal& j = *f.journal;
        j.KeyPressed(0, SplitField::Debit);
        j.SetText(0, SplitField::Debit, QStringLiteral("90"));
        j.KeyReleased(0, SplitField::Debit);
        j.SetAccount(0, f.ledger->dollars);
        const Accounting::TSplit& s = j.Splits()[0];
        QVERIFY(s.crossCurrency);
        QCOMPARE(s.currencyCode, QStringLiteral("USD"));
        QCOMPARE(s.rate, Accounting::FormatRate(0.9));
        QCOMPARE(s.accDebit, amount(100));

        // A credit typed in the account's currency empties both debits and gives the credit.
        j.KeyPressed(0, SplitField::AccCredit);
        QCOMPARE(s.debit, QString());
        QCOMPARE(s.accDebit, QString());
        j.SetText(0, SplitField::AccCredit, QStringLiteral("50"));
        j.KeyReleased(0, SplitField::AccCredit);
        QCOMPARE(s.credit, amount(45));

        // Only the rate: nothing follows until an amount is touched.
        j.SetText(0, SplitField::Rate, Accounting::FormatRate(0.8));
        j.KeyReleased(0, SplitField::Rate);
        QCOMPARE(s.credit, amount(45));
        j.KeyReleased(0, SplitField::AccCredit);
        QCOMPARE(s.credit, amount(40));

        // A rate that is no number is said and converts nothing; an empty rate leaves amounts as typed.
        j.SetText(0, SplitField::Rate, QStringLiteral("x"));
        j.SetText(0, SplitField::AccCredit, QStringLiteral("70"));
        j.KeyReleased(0, SplitField::AccCredit);
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(s.credit, amount(40));
        j.SetText(0, SplitField::Rate, QString());
        j.KeyReleased(0, SplitField::AccCredit);
        QCOMPARE(s.credit, amount(40));
        QCOMPARE(s.accCredit, QStringLiteral("70"));

        // Saved and read again: the rate comes from the two amounts.
        j.SetAccount(1, f.ledger->bank);
        j.SetText(1, SplitField::Debit, QStringLiteral("40"));
        j.KeyReleased(1, SplitField::Debit);
        QVERIFY(!j.Splits()[1].crossCurrency);
        QVERIFY(j.Save());
        QCOMPARE(splitsOf(f.db(), id),
                 (QList<Split>{{f.ledger->dollars, QString(), -40, -70}, {f.ledger->bank, QString(), 40, 40}}));
        QCOMPARE(j.Splits()[0].rate, Accounting::FormatRate(40.0 / 70.0));
        QCOMPARE(j.Splits()[0].accCredit, amount(70));

        // A date before the first rate has none: the rate is emptied.
        Db::Sql::exec(f.db(), QStringLiteral("update trans set tdate=? where transid=?"),
                      {QDateTime(QDate(2026, 2, 1), QTime(0, 0)), id});
        j.LoadSplits();
        j.SetAccount(0, f.ledger->dollars);
        QCOMPARE(j.Splits()[0].rate, QString());
    }

    // Reverse turns every amount round on the same accounts, Duplicate keeps them; both take the
    // description and a new number and are dated today.
    void duplicateAndReverse_data() {
        QTest::addColumn<bool>("reverse");
        QTest::newRow("duplicate") << false;
        QTest::newRow("reverse") << true;
    }
    void duplicateAndReverse() {
        QFETCH(bool, reverse);
        Fixture f;
        QVERIFY(f.open());
        Preferences::ScopedPrefs prefs(prefsWithNumbers(true));
        TestSupport::RecordingPrompt prompt;
        Db::Database& db = f.db();
        const int source =
            Db::Sql::insertReturning(db,
                                     QStringLiteral("insert into trans (num, note, tdate) values ('5', "
                                                    "'Rent', ?) returning transid"),
                                     {QDateTime(QDate(2026, 1, 2), QTime(0, 0))}, QStringLiteral("TRANSID"))
                .toInt();
        const QString insertSplit =
            QStringLiteral("insert into split (transid, accountid, note, tramount, accamount) values (?, ?, ?, ?, ?)");
        Db::Sql::exec(db, insertSplit, {source, f.ledger->bank, QStringLiteral("out"), -100.0, -100.0});
        Db::Sql::exec(db, insertSplit, {source, f.ledger->dollars, QStringLiteral("in"), 100.0, 111.1111});
        f.journal->Show();
        QVERIFY(f.journal->Trans().locate(QStringLiteral("transid"), source));
        QVERIFY(reverse ? f.journal->Reverse() : f.journal->Duplicate());
        const int made = f.journal->CurrentTransId();
        QVERIFY(made != source && made > 0);
        const double sign = reverse ? -1 : 1;
        QCOMPARE(splitsOf(db, made),
                 (QList<Split>{{f.ledger->bank, QStringLiteral("out"), -100 * sign, -100 * sign},
                               {f.ledger->dollars, QStringLiteral("in"), 100 * sign, 111.1111 * sign}}));
        QCOMPARE(value(db, QStringLiteral("select note from trans where transid=?"), {made}).toString(),
                 QStringLiteral("Rent"));
        QCOMPARE(value(db, QStringLiteral("select num from trans where transid=?"), {made}).toString(),
                 QStringLiteral("6"));
        QCOMPARE(value(db, QStringLiteral("select tdate from trans where transid=?"), {made}).toDateTime(),
                 QDateTime(kToday, QTime(0, 0)));
        QCOMPARE(f.journal->Splits().size(), size_t(2));
        QCOMPARE(f.journal->Splits()[0].debit.isEmpty(), !reverse); // the first split was a credit
        QVERIFY(prompt.errors.isEmpty());
    }

    // Split rows: never fewer than two; an added split that was never saved leaves the editor at the
    // next load but stays stored; a stored amount of 0 shows as a credit of 0; deleting a transaction
    // takes its splits.
    void splitRows() {
        Fixture f;
        QVERIFY(f.open());
        Preferences::ScopedPrefs prefs(prefsWithNumbers(true));
        TestSupport::RecordingPrompt prompt;
        TTransJournal& j = *f.journal;
        Db::Database& db = f.db();
        j.Show();
        QCOMPARE(prompt.informations, QStringList{}); // a home currency is there
        QVERIFY(j.New());
        const int id = j.CurrentTransId();
        j.SetCurrentSplit(0);
        QVERIFY(!j.DeleteSplit());
        QVERIFY(j.AddSplit());
        QCOMPARE(j.CurrentSplit(), 2);
        QCOMPARE(value(db, QStringLiteral("select count(*) from split where transid=?"), {id}).toInt(), 3);
        QVERIFY(j.DeleteSplit());
        QCOMPARE(j.CurrentSplit(), -1);
        QCOMPARE(value(db, QStringLiteral("select count(*) from split where transid=?"), {id}).toInt(), 2);

        Db::Sql::exec(db, QStringLiteral("update split set accountid=?, tramount=0, accamount=0 where transid=?"),
                      {f.ledger->bank, id});
        QVERIFY(j.AddSplit());
        j.LoadSplits();
        QCOMPARE(j.Splits().size(), size_t(2));
        QCOMPARE(j.Splits()[0].credit, amount(0));
        QCOMPARE(j.Splits()[0].debit, QString());
        QCOMPARE(value(db, QStringLiteral("select count(*) from split where transid=?"), {id}).toInt(), 3);

        QVERIFY(j.Delete());
        QCOMPARE(value(db, QStringLiteral("select count(*) from split where transid=?"), {id}).toInt(), 0);
        QCOMPARE(j.CurrentTransId(), 0);
        QVERIFY(j.Splits().empty());
    }

    // A fresh shop: no currency yet, so the Accounts page makes accounts without one. Their splits are
    // shown and counted as the home currency's, also once a currency exists and when the account's
    // currency was deleted.
    void accountWithoutCurrency() {
        Fixture f;
        QVERIFY(f.open());
        Preferences::ScopedPrefs prefs(prefsWithNumbers(true));
        TestSupport::RecordingPrompt prompt;
        Db::Database& db = f.db();
        Db::Sql::exec(db, QStringLiteral("delete from account"));
        Db::Sql::exec(db, QStringLiteral("delete from currency"));
        Accounting::TAccountList accounts(db);
        accounts.Show();
        QList<int> ids;
        for (const char* name : {"Cash", "Sales"}) {
            QVERIFY(accounts.Add());
            QVERIFY(accounts.Data().setValue(QStringLiteral("name"), QString::fromLatin1(name)));
            QVERIFY(accounts.Save());
            ids << accounts.Data().value(QStringLiteral("accountid")).toInt();
        }
        QCOMPARE(value(db, QStringLiteral("select count(*) from account where currencyid is null")).toInt(), 2);

        TTransJournal& j = *f.journal;
        j.Show();
        QVERIFY(j.New());
        const int id = j.CurrentTransId();
        j.SetAccount(0, ids[0]);
        j.SetText(0, SplitField::Debit, QStringLiteral("100"));
        j.KeyReleased(0, SplitField::Debit);
        j.SetAccount(1, ids[1]);
        j.KeyPressed(1, SplitField::Credit);
        j.SetText(1, SplitField::Credit, QStringLiteral("100"));
        j.KeyReleased(1, SplitField::Credit);
        QVERIFY(j.Save());
        QCOMPARE(splitsOf(db, id), (QList<Split>{{ids[0], QString(), 100, 100}, {ids[1], QString(), -100, -100}}));

        auto shown = [&](const char* when) {
            QVERIFY2(j.Splits().size() == 2, when);
            QVERIFY2(!j.Splits()[0].crossCurrency && !j.Splits()[1].crossCurrency, when);
            QCOMPARE(j.Splits()[0].debit, amount(100));
            QCOMPARE(j.Splits()[1].credit, amount(100));
            QCOMPARE(j.TotalDebit(), 100.0);
            QCOMPARE(j.TotalCredit(), 100.0);
        };
        shown("no currency at all");
        const int eur = Db::Sql::insertReturning(
                            db, QStringLiteral("insert into currency (code) values ('EUR') returning currencyid"), {},
                            QStringLiteral("CURRENCYID"))
                            .toInt();
        j.Show(); // reads the home currency again
        QCOMPARE(Accounting::HomeCurrencyId(), eur);
        shown("a home currency");
        Db::Sql::exec(db, QStringLiteral("update account set currencyid=? where accountid=?"), {eur + 100, ids[1]});
        j.LoadSplits();
        shown("a deleted currency");
        QCOMPARE(prompt.errors, QStringList{});
    }

    // Without a home currency the page says so; the sort takes only the list's own columns.
    void showAndSort() {
        Fixture f;
        QVERIFY(f.open());
        TestSupport::RecordingPrompt prompt;
        Db::Database& db = f.db();
        for (const char* num : {"2", "1", "10"})
            Db::Sql::exec(db, QStringLiteral("insert into trans (num) values (?)"), {QString::fromLatin1(num)});
        Db::Sql::exec(db, QStringLiteral("delete from account"));
        Db::Sql::exec(db, QStringLiteral("delete from currency"));
        f.journal->Show();
        QCOMPARE(prompt.informations,
                 QStringList{QStringLiteral("Please define your home currency on Currencies window.")});
        auto nums = [&] {
            QStringList out;
            Db::DataSet& t = f.journal->Trans();
            for (int r = 0; r < t.recordCount(); ++r)
                out << t.valueAt(r, t.fieldIndex(QStringLiteral("num"))).toString();
            return out;
        };
        QCOMPARE(nums(), (QStringList{"2", "1", "10"}));
        f.journal->SetSort(QStringLiteral("NUM"), false);
        QCOMPARE(nums(), (QStringList{"2", "10", "1"}));
        QVERIFY(f.journal->OrderBy().endsWith(QStringLiteral("Trans.num desc")));
        f.journal->SetSort(QStringLiteral("num; delete from trans"), true);
        QCOMPARE(f.journal->OrderBy(), QStringLiteral("order by Trans.transid asc"));
        QCOMPARE(nums(), (QStringList{"2", "1", "10"}));
        QCOMPARE(Accounting::TransSortExpression(QStringLiteral("accounts")), QStringLiteral("trinfo.accounts"));
    }
};

QTEST_MAIN(TestTransJournal)
#include "tst_transjournal.moc"
