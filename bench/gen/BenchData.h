#pragma once
// The generated shop every benchmark works on. It is built once (several minutes) and cached in the
// build folder under the generator and schema versions, e.g. "bench-data/gen-v1-s113.fdb"; a lock
// file keeps two benchmarks from building it at the same time. Benchmarks work on a copy.

#include <QString>
#include <QTemporaryDir>

namespace Bench {

// The cached database, built first when missing; empty on failure (the reason is printed on stderr).
// The template comes from VELMOR_TEMPLATE_DB when that file exists, else a new database is made.
// VELMOR_BENCH_DATA_DIR overrides the cache folder.
QString GeneratedDatabase();

// A writable copy of the cached database inside dir ("bench.fdb"), with forced writes off (as every
// bench measures); empty on failure.
QString CopyGeneratedDatabase(const QTemporaryDir& dir);

// The cache file's name for the current generator and schema versions.
QString GeneratedDatabaseName();

} // namespace Bench
