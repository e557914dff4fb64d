/*
 * Makes a consistent file copy of an open database. CopyLiveDatabase freezes the main file with
 * BEGIN BACKUP, copies its bytes with LiveCopyFileBytes, and always runs END BACKUP. Only then
 * does ClearBackupState reset the backup bits in the copy's header page. Any failure removes the
 * target and reports the first reason through LiveCopyFail.
 */
#include "core/db/LiveCopy.h"

#include "core/db/Sql.h"
#include "core/text/Tr.h"

#include <QFile>
#include <QtEndian>

namespace Db {

namespace {

// Header page (page 0) of on-disk structure 12: page type at 0 (1 = header), ODS version at 18 (high
// bit: written by this engine family), flags at 42 whose bits 0x0C00 hold the backup state (0 normal,
// 0x400 stalled, 0x800 merge).
constexpr int kLiveCopyOdsOffset = 18;
constexpr int kLiveCopyFlagsOffset = 42;
constexpr quint16 kLiveCopyBackupMask = 0x0C00;

// Stores text in *error only when the caller asked for it, and returns false, so every failure
// path is a single return.
bool LiveCopyFail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

bool LiveCopyFileBytes(const QString& source, const QString& target, QString* error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return LiveCopyFail(
            error, Tr(7101, QStringLiteral("The file \"%1\" cannot be read: %2")).arg(source, in.errorString()));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return LiveCopyFail(
            error, Tr(5125, QStringLiteral("The file \"%1\" cannot be written: %2")).arg(target, out.errorString()));
    // Copies in 1 MiB chunks (1 << 20 bytes) until read returns 0 at end of file; a short write
    // counts as a failure.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            return LiveCopyFail(
                error, Tr(7101, QStringLiteral("The file \"%1\" cannot be read: %2")).arg(source, in.errorString()));
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            return LiveCopyFail(
                error,
                Tr(5125, QStringLiteral("The file \"%1\" cannot be written: %2")).arg(target, out.errorString()));
    }
    // QFile buffers writes; flushing here reports an error from the last chunk instead of losing
    // it when out closes.
    if (!out.flush())
        return LiveCopyFail(
            error, Tr(5125, QStringLiteral("The file \"%1\" cannot be written: %2")).arg(target, out.errorString()));
    return true;
}

} // namespace

bool ClearBackupState(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return LiveCopyFail(
            error, Tr(5125, QStringLiteral("The file \"%1\" cannot be written: %2")).arg(path, f.errorString()));
    // Reads only the first 44 bytes (flags at 42 plus their two bytes); a shorter file fails the
    // size test below before any offset is read.
    const QByteArray head = f.read(kLiveCopyFlagsOffset + 2);
    const auto u16 = [&head](int offset) { return qFromLittleEndian<quint16>(head.constData() + offset); };
    // Masking the ODS word with 0x7FFF drops the engine-family bit, so only version 12 passes.
    if (head.size() < kLiveCopyFlagsOffset + 2 || head.at(0) != 1 || (u16(kLiveCopyOdsOffset) & 0x7FFF) != 12)
        return LiveCopyFail(error,
                            Tr(7102, QStringLiteral("\"%1\" is not a database file of this version.")).arg(path));
    const quint16 flags = u16(kLiveCopyFlagsOffset);
    if ((flags & kLiveCopyBackupMask) == 0)
        return true;
    uchar cleared[2];
    // Only the two backup-state bits are cleared: flags 0x0C05 become 0x0005, and the other bits
    // are written back unchanged.
    qToLittleEndian<quint16>(quint16(flags & ~kLiveCopyBackupMask), cleared);
    if (!f.seek(kLiveCopyFlagsOffset) || f.write(reinterpret_cast<const char*>(cleared), 2) != 2 || !f.flush())
        return LiveCopyFail(
            error, Tr(5125, QStringLiteral("The file \"%1\" cannot be written: %2")).arg(path, f.errorString()));
    return true;
}

bool CopyLiveDatabase(Database& db, const QString& source, const QString& target, QString* error) {
    try {
        Sql::exec(db, QStringLiteral("ALTER DATABASE BEGIN BACKUP"));
    } catch (const SqlError& e) {
        return LiveCopyFail(error, e.message());
    }
    QString copyError;
    // The copy's error is held back because END BACKUP must run before anything returns.
    bool copied = LiveCopyFileBytes(source, target, &copyError);
    // The main file must leave backup mode whatever happened to the copy.
    try {
        Sql::exec(db, QStringLiteral("ALTER DATABASE END BACKUP"));
    } catch (const SqlError& e) {
        // A failed END BACKUP replaces the message only when the copy itself succeeded, so the
        // first failure is the one reported.
        if (copied)
            copyError = e.message();
        copied = false;
    }
    if (copied)
        copied = ClearBackupState(target, &copyError);
    if (!copied) {
        QFile::remove(target);
        return LiveCopyFail(error, copyError);
    }
    return true;
}

} // namespace Db
