// The database layer against the Firebird client API called directly, in the same run:
// 10,000 single-row inserts in one transaction, and an indexed look-up. Also the time to create a new
// database of the current schema version from nothing (goal: under 1 s), against the same database
// made with a commit per statement and against an empty database.

#include "support/RatioMain.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"
#include "exchange/upgrade/NewDatabase.h"

#include <benchmark/benchmark.h>
#include <ibase.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace {

// Row count for both the one-off fill of BENCH_L and each insert round into BENCH_T; it is also
// the modulus for the look-up keys, so every key looked up lies in 0..9999, a key the fill
// inserted.
constexpr int kRows = 10000;

// Built once per process through fixture(); it holds the layer's connection and a raw client
// attachment to the same file, so each layer/direct pair runs against the same tables and the same
// data.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    Db::Database db;
    isc_db_handle direct = 0;

    Fixture() {
        path = QDir(dir.path()).filePath(QStringLiteral("bench.fdb"));
        // The copy is set to owner read/write so the benchmark can write to it whatever
        // permissions were copied from the template.
        QFile::copy(qEnvironmentVariable("VELMOR_TEMPLATE_DB"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QString error;
        if (!db.open(Db::ParseLocation(path), {}, &error))
            qFatal("cannot open %s: %s", qPrintable(path), qPrintable(error));
        // BENCH_T is the insert target and is emptied before every insert round; BENCH_L is filled
        // once and only read. The ID indexes make both look-ups indexed.
        Db::Sql::exec(db, QStringLiteral("CREATE TABLE BENCH_T (ID INTEGER, NAME VARCHAR(50), AMOUNT DECIMAL(18,4))"));
        Db::Sql::exec(db, QStringLiteral("CREATE INDEX BENCH_T_ID ON BENCH_T (ID)"));
        Db::Sql::exec(db, QStringLiteral("CREATE TABLE BENCH_L (ID INTEGER, NAME VARCHAR(50))"));
        Db::Sql::exec(db, QStringLiteral("CREATE INDEX BENCH_L_ID ON BENCH_L (ID)"));
        // All kRows fill rows go through one prepared statement inside one transaction, committed
        // once.
        Db::Transaction tx(db);
        Db::Statement fill(db, QStringLiteral("INSERT INTO BENCH_L (ID, NAME) VALUES (?, ?)"));
        for (int i = 0; i < kRows; ++i)
            fill.exec({i, QStringLiteral("name %1").arg(i)});
        tx.commit();

        // Builds the attach parameter block by hand: a version byte, then for each entry a tag, a
        // one-byte length and the bytes, e.g. "SYSDBA" adds the tag, 6 and six characters; a value
        // of 256 bytes or more would not fit its length byte.
        const QByteArray name = path.toUtf8();
        std::string dpb{static_cast<char>(isc_dpb_version1)};
        auto add = [&dpb](char tag, const char* v) {
            dpb.push_back(tag);
            dpb.push_back(static_cast<char>(std::strlen(v)));
            dpb.append(v);
        };
        add(isc_dpb_user_name, "SYSDBA");
        add(isc_dpb_lc_ctype, "UTF8");
        ISC_STATUS_ARRAY status{};
        // Attaches after the layer has created and filled the tables, so the direct side sees
        // them; any nonzero status ends the process.
        if (isc_attach_database(status, 0, name.constData(), &direct, static_cast<short>(dpb.size()), dpb.data()))
            qFatal("direct attach failed");
    }
    // The body runs before the members are destroyed, so the direct handle is detached before the
    // layer's connection and the temporary folder go.
    ~Fixture() {
        ISC_STATUS_ARRAY status{};
        isc_detach_database(status, &direct);
    }
};

// A function-local static: built on the first benchmark that calls it, so after main's warm-up,
// and destroyed after main returns.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Called only while timing is paused, so the delete is never part of a measured round.
void clearInsertTable() { Db::Sql::exec(fixture().db, QStringLiteral("DELETE FROM BENCH_T")); }

void BM_LayerInsert10k(benchmark::State& state) {
    Fixture& f = fixture();
    // Each round empties the table untimed, then times one transaction, one prepared statement,
    // kRows executions and the commit.
    for (auto _ : state) {
        state.PauseTiming();
        clearInsertTable();
        state.ResumeTiming();
        Db::Transaction tx(f.db);
        Db::Statement insert(f.db, QStringLiteral("INSERT INTO BENCH_T (ID, NAME, AMOUNT) VALUES (?, ?, ?)"));
        for (int i = 0; i < kRows; ++i)
            insert.exec({i, QStringLiteral("item %1").arg(i), i * 0.25});
        tx.commit();
    }
}
// MinTime(2.0) repeats rounds until at least two seconds of measured time.
BENCHMARK(BM_LayerInsert10k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DirectInsert10k(benchmark::State& state) {
    Fixture& f = fixture();
    // One status vector serves every call; only the execute's result is checked.
    ISC_STATUS_ARRAY status{};
    for (auto _ : state) {
        state.PauseTiming();
        clearInsertTable();
        state.ResumeTiming();
        isc_tr_handle tr = 0;
        isc_start_transaction(status, &tr, 1, &f.direct, 0, nullptr);
        isc_stmt_handle st = 0;
        isc_dsql_allocate_statement(status, &f.direct, &st);
        const char* sql = "INSERT INTO BENCH_T (ID, NAME, AMOUNT) VALUES (?, ?, ?)";
        // Dialect 3 with no output descriptor, since the insert returns no columns.
        isc_dsql_prepare(status, &tr, &st, 0, sql, 3, nullptr);
        std::unique_ptr<char[]> area(new char[XSQLDA_LENGTH(3)]);
        XSQLDA* in = reinterpret_cast<XSQLDA*>(area.get());
        // Zeroing the descriptor leaves every sqlind null (no null indicators) and every scale 0
        // except where set below.
        std::memset(in, 0, XSQLDA_LENGTH(3));
        in->version = SQLDA_VERSION1;
        in->sqln = 3;
        in->sqld = 3;
        ISC_LONG id = 0;
        char name[64];
        ISC_INT64 amount = 0;
        in->sqlvar[0].sqltype = SQL_LONG;
        in->sqlvar[0].sqllen = sizeof(ISC_LONG);
        in->sqlvar[0].sqldata = reinterpret_cast<char*>(&id);
        in->sqlvar[1].sqltype = SQL_TEXT;
        in->sqlvar[1].sqldata = name;
        // Scale -4 matches DECIMAL(18,4): amount holds the value times 10^4, so i * 2500 equals
        // the layer's i * 0.25; for i = 3 that is 7500, read as 0.7500.
        in->sqlvar[2].sqltype = SQL_INT64;
        in->sqlvar[2].sqlscale = -4;
        in->sqlvar[2].sqllen = sizeof(ISC_INT64);
        in->sqlvar[2].sqldata = reinterpret_cast<char*>(&amount);
        for (int i = 0; i < kRows; ++i) {
            id = i;
            // snprintf returns the text length without the terminator, e.g. "item 42" gives 7,
            // which is the SQL_TEXT length; the longest, "item 9999", is 9 bytes.
            in->sqlvar[1].sqllen = static_cast<short>(std::snprintf(name, sizeof(name), "item %d", i));
            amount = static_cast<ISC_INT64>(i) * 2500;
            // A failed row marks the benchmark skipped but the loop carries on to the commit.
            if (isc_dsql_execute(status, &tr, &st, 1, in))
                state.SkipWithError("direct insert failed");
        }
        isc_dsql_free_statement(status, &st, DSQL_drop);
        isc_commit_transaction(status, &tr);
    }
}
BENCHMARK(BM_DirectInsert10k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LayerLookup(benchmark::State& state) {
    Fixture& f = fixture();
    // The key steps by 7919 modulo kRows; 7919 shares no factor with 10000, so all 10000 keys come
    // up before any repeats: 0, 7919, 5838, 3757, ...
    int i = 0;
    for (auto _ : state) {
        const QVariant v = Db::Sql::value(f.db, QStringLiteral("SELECT NAME FROM BENCH_L WHERE ID = ?"), {i});
        benchmark::DoNotOptimize(v);
        i = (i + 7919) % kRows;
    }
}
BENCHMARK(BM_LayerLookup)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_DirectLookup(benchmark::State& state) {
    Fixture& f = fixture();
    ISC_STATUS_ARRAY status{};
    int i = 0;
    char out[256];
    short outNull = 0;
    for (auto _ : state) {
        // The same work as the layer's one-call look-up: prepare, bind, run, fetch, release; auto-commit.
        isc_tr_handle tr = 0;
        isc_start_transaction(status, &tr, 1, &f.direct, 0, nullptr);
        isc_stmt_handle st = 0;
        isc_dsql_allocate_statement(status, &f.direct, &st);
        std::unique_ptr<char[]> outArea(new char[XSQLDA_LENGTH(1)]);
        XSQLDA* o = reinterpret_cast<XSQLDA*>(outArea.get());
        std::memset(o, 0, XSQLDA_LENGTH(1));
        o->version = SQLDA_VERSION1;
        o->sqln = 1;
        // Passing o lets the prepare describe the one output column into it; only the data pointer
        // and the null indicator are set here.
        isc_dsql_prepare(status, &tr, &st, 0, "SELECT NAME FROM BENCH_L WHERE ID = ?", 3, o);
        o->sqlvar[0].sqldata = out;
        o->sqlvar[0].sqlind = &outNull;
        std::unique_ptr<char[]> inArea(new char[XSQLDA_LENGTH(1)]);
        XSQLDA* in = reinterpret_cast<XSQLDA*>(inArea.get());
        std::memset(in, 0, XSQLDA_LENGTH(1));
        in->version = SQLDA_VERSION1;
        in->sqln = 1;
        in->sqld = 1;
        ISC_LONG id = i;
        in->sqlvar[0].sqltype = SQL_LONG;
        in->sqlvar[0].sqllen = sizeof(ISC_LONG);
        in->sqlvar[0].sqldata = reinterpret_cast<char*>(&id);
        isc_dsql_execute(status, &tr, &st, 1, in);
        // A fetch returns 0 when it read a row and 100 at the end of the cursor, so any nonzero
        // result means the key was not found or the fetch failed.
        if (isc_dsql_fetch(status, &st, 1, o) != 0)
            state.SkipWithError("direct look-up found nothing");
        isc_dsql_free_statement(status, &st, DSQL_drop);
        isc_commit_transaction(status, &tr);
        i = (i + 7919) % kRows;
    }
}
BENCHMARK(BM_DirectLookup)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A new database as the program makes it, and the same database with every statement of its scripts
// committed by itself (as it was made before); the floor is an empty database, which the engine alone
// makes.
void createNew(benchmark::State& state, Db::ScriptCommits commits) {
    for (auto _ : state) {
        state.PauseTiming();
        // The folder and location are made untimed; the folder is a fresh one each round, so every
        // creation starts without a file in place.
        QTemporaryDir dir;
        const Db::Location location = Db::ParseLocation(QDir(dir.path()).filePath(QStringLiteral("new.fdb")));
        state.ResumeTiming();
        QString error;
        if (!Upgrade::CreateNewDatabase(location, &error, commits))
            state.SkipWithError(qPrintable(error));
    }
}
// Grouped and EachStatement create the same database and differ only in how the scripts'
// statements are committed; five fixed iterations each.
void BM_CreateNewDatabase(benchmark::State& state) { createNew(state, Db::ScriptCommits::Grouped); }
BENCHMARK(BM_CreateNewDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);
void BM_CreateDatabaseEachStatement(benchmark::State& state) { createNew(state, Db::ScriptCommits::EachStatement); }
BENCHMARK(BM_CreateDatabaseEachStatement)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CreateEmptyDatabase(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const Db::Location location = Db::ParseLocation(QDir(dir.path()).filePath(QStringLiteral("empty.fdb")));
        state.ResumeTiming();
        QString error;
        if (!Db::CreateDatabase(location, {}, &error, false))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_CreateEmptyDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    // The warm-up creation's result is not checked and its error text is not asked for.
    QCoreApplication app(argc, argv);
    {
        // The engine looks for its Unicode library once per process, on the first database it creates
        // (a second or more of failed library look-ups); the creation benchmarks measure what follows.
        QTemporaryDir dir;
        Db::CreateDatabase(Db::ParseLocation(QDir(dir.path()).filePath(QStringLiteral("warm.fdb"))), {}, nullptr,
                           false);
    }
    // As the free-rooms benchmark's own comment reads such pairs, 1.2 lets the layer take at most
    // 20 % over the direct call; the last list puts BM_CreateNewDatabase at 1000 ms, the
    // one-second goal.
    return Bench::RunWithRatios(
        argc, argv,
        {{QStringLiteral("BM_LayerInsert10k"), QStringLiteral("BM_DirectInsert10k"), 1.2},
         {QStringLiteral("BM_LayerLookup"), QStringLiteral("BM_DirectLookup"), 1.2},
         {QStringLiteral("BM_CreateNewDatabase"), QStringLiteral("BM_CreateDatabaseEachStatement"), 0},
         {QStringLiteral("BM_CreateNewDatabase"), QStringLiteral("BM_CreateEmptyDatabase"), 0}},
        {{QStringLiteral("BM_CreateNewDatabase"), 1000}});
}
