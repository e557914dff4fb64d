#include "core/config/ConfigFile.h"

#include "core/crypto/Cipher.h"
#include "core/text/Tr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
namespace configfile_detail {

// The configuration file's own key text. Changing it makes every enciphered configuration unreadable.
const QByteArray& ConfigKey() {
    static const unsigned char bytes[51] = {
        0xDD, 0xE1, 0x30, 0x5C, 0x14, 0x9B, 0x99, 0x2F, 0x59, 0x43, 0x32, 0x12, 0xC1, 0x74, 0xF3, 0x4A, 0xF2,
        0xD5, 0xC4, 0x1D, 0x21, 0x96, 0x8B, 0xA3, 0xBB, 0x50, 0x58, 0xF2, 0xF8, 0x39, 0x26, 0x7A, 0x11, 0xA0,
        0x22, 0x1B, 0x18, 0x4E, 0xEC, 0x59, 0xD1, 0x50, 0xE3, 0x12, 0xDD, 0x61, 0xB7, 0x78, 0xFE, 0x07, 0x93};
    static const QByteArray key(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return key;
}

std::unique_ptr<TVelmorMemIniFile>& ConfigSlot() {
    static std::unique_ptr<TVelmorMemIniFile> ini;
    return ini;
}

// Hand-written files from older tills are in the Windows code page; bytes 0x80-0x9F differ from Latin-1
// (the five undefined ones map to the control characters of the same value).
QString DecodeWindows1252(const QByteArray& bytes) {
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (const char c : bytes) {
        const uchar b = uchar(c);
        *d++ = (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return out;
}

QString DecodeText(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return DecodeWindows1252(bytes);
    return text;
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QByteArray PlainOrEnciphered(const QStringList& lines) {
    // The loader takes a text without "[Main]" for cipher text; such a document is written enciphered
    // so the file still reads back.
    const QByteArray plain = ConfigFile::EncodeLines(lines);
    if (plain.contains("[Main]"))
        return plain;
    return ConfigFile::EncipherLines(lines);
}

// A configuration that could not be read: empty and bound to no file, so nothing is written over the file.
void InstallUnbound() { ConfigSlot() = std::make_unique<TVelmorMemIniFile>(); }

} // namespace configfile_detail
} // namespace

namespace ConfigFile {

QStringList DecodeLines(const QByteArray& bytes) {
    return configfile_detail::SplitLines(configfile_detail::DecodeText(bytes));
}

QByteArray EncodeLines(const QStringList& lines) {
    QString text;
    for (const QString& l : lines) {
        text += l;
        text += u"\r\n";
    }
    return text.toUtf8();
}

QByteArray EncipherLines(const QStringList& lines) {
    return Cipher::EncipherWithDigest(configfile_detail::ConfigKey(), EncodeLines(lines)) + "\r\n";
}

bool WriteFile(const QString& path, const QByteArray& bytes, QString* error) {
    auto fail = [&](const QString& reason) {
        if (error)
            *error =
                Tr(5100, "Cannot write the configuration file \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(Tr(5101, "the folder \"%1\" cannot be created.").arg(QDir::toNativeSeparators(folder)));
    // Write-then-rename: a crash or a full disk leaves the previous file whole instead of a truncated one
    // that would fail its digest at the next start.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace ConfigFile

namespace POSUtils {

TVelmorMemIniFile* ConfigIni() { return configfile_detail::ConfigSlot().get(); }

std::unique_ptr<TVelmorMemIniFile> SetConfigIni(std::unique_ptr<TVelmorMemIniFile> ini) {
    std::unique_ptr<TVelmorMemIniFile> previous = std::move(configfile_detail::ConfigSlot());
    configfile_detail::ConfigSlot() = std::move(ini);
    return previous;
}

bool LoadSettingsFile(const QString& path, QString* error) {
    const QFileInfo info(path);
    if (!info.exists()) {
        // No file yet (a new installation without its "default.cfg"): start empty, written at shut-down.
        configfile_detail::ConfigSlot() = std::make_unique<TVelmorMemIniFile>(path);
        return true;
    }
    QFile file(path);
    QByteArray bytes;
    bool readable = !info.isDir() && file.open(QIODevice::ReadOnly);
    if (readable) {
        bytes = file.readAll();
        readable = file.error() == QFileDevice::NoError;
    }
    if (!readable) {
        // Starting empty here would write an empty configuration over the file at shut-down.
        if (error)
            *error = Tr(5102, "Cannot read the configuration file \"%1\": %2")
                         .arg(QDir::toNativeSeparators(path),
                              info.isDir() ? Tr(5103, "it is a folder.") : file.errorString());
        configfile_detail::InstallUnbound();
        return false;
    }

    QStringList lines = ConfigFile::DecodeLines(bytes);
    const QByteArray text = ConfigFile::EncodeLines(lines);
    if (!text.contains("[Main]")) {
        const std::optional<QByteArray> plain = Cipher::DecipherWithDigest(configfile_detail::ConfigKey(), text);
        if (!plain) {
            if (error)
                *error = Tr(521, "Configuration file is corrupted.");
            configfile_detail::InstallUnbound();
            return false;
        }
        lines = ConfigFile::DecodeLines(*plain);
    }
    auto ini = std::make_unique<TVelmorMemIniFile>(path);
    ini->SetStrings(lines);
    configfile_detail::ConfigSlot() = std::move(ini);
    return true;
}

bool SaveSettingsFile(QString* error) {
    std::unique_ptr<TVelmorMemIniFile>& slot = configfile_detail::ConfigSlot();
    if (!slot)
        return true;
    if (!slot->FileName().isEmpty() &&
        !ConfigFile::WriteFile(slot->FileName(), ConfigFile::EncipherLines(slot->GetStrings()), error))
        return false;
    slot.reset();
    return true;
}

bool StoreSettingsFile(QString* error) {
    const TVelmorMemIniFile* ini = configfile_detail::ConfigSlot().get();
    if (!ini || ini->FileName().isEmpty())
        return true;
    return ConfigFile::WriteFile(ini->FileName(), ConfigFile::EncipherLines(ini->GetStrings()), error);
}

QString GetPropertyName() {
    const TVelmorMemIniFile* ini = ConfigIni();
    return ini ? ini->ReadString(QStringLiteral("PropSettings"), QStringLiteral("Name"), QString()) : QString();
}

} // namespace POSUtils

// Defined here, beside the file rules it shares with the configuration file.
bool TVelmorMemIniFile::UpdateFile(QString* error) const {
    if (fileName_.isEmpty())
        return true; // a document made from a text, or a configuration that failed to load: no file
    return ConfigFile::WriteFile(fileName_, configfile_detail::PlainOrEnciphered(GetStrings()), error);
}
