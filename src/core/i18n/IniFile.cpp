/*
 * Reads language and configuration files into an ordered list of sections, each holding raw
 * "key=value" lines plus a case-folded index to the first line of every key, and writes them back.
 * Loading runs LoadFromFile, LoadFromBytes, DecodeFileBytes and then LoadFromText, which splits
 * lines, shapes them through the options and drops repeated sections. m_sections must stay in step
 * with m_sectionIndex, and each section's lines with its firstLine. Writes, erases and deletes set
 * m_modified, which UpdateFile needs before it writes anything.
 */
#include "core/i18n/IniFile.h"

#include "core/i18n/CodePageDecode.h"
#include "core/i18n/LocaleIds.h"
#include "core/text/Tr.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Helpers live in a named namespace so that unity builds cannot mix them with other files' helpers.
namespace agIniFile {
namespace {

const QString kIniStrings = QStringLiteral("Strings");
const QString kLanguageLocales = QStringLiteral("LanguageLocales");

bool isBlankOrTab(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Applies the line rules that come after the section check.
QString shapeLine(QString line, const TagIniFile::Options& o) {
    // Only the first "=" is touched: "a = b = c" becomes "a=b = c".
    if (o.trimAroundEquals) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0) {
            qsizetype after = eq + 1;
            while (after < line.size() && isBlankOrTab(line.at(after)))
                ++after;
            qsizetype before = eq;
            while (before > 0 && isBlankOrTab(line.at(before - 1)))
                --before;
            line = line.left(before) + QLatin1Char('=') + line.mid(after);
        }
    }
    // Runs before unquote, so trailing blanks and tabs after a closing quote are gone before the
    // last character is checked.
    if (o.trimLineEnd) {
        qsizetype end = line.size();
        while (end > 0 && line.at(end - 1).unicode() < 33)
            --end;
        line.truncate(end);
    }
    // Example: k="abc" has eq 1 and size 7, so left(2) plus mid(3, 3) gives k=abc. A lone quote
    // stays, "" becomes an empty value, and mismatched quotes are kept.
    if (o.unquote) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.size() - eq - 1 >= 2) {
            const QChar q = line.at(eq + 1);
            if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && line.back() == q)
                line = line.left(eq + 1) + line.mid(eq + 2, line.size() - eq - 3);
        }
    }
    return line;
}

} // namespace
} // namespace agIniFile

// A line without "=" is indexed under the whole line. Keys are folded, so "Name" and "NAME" share
// one entry.
void TagIniFile::Section::reindex() {
    // From the last line up, so that the first line of a repeated key wins.
    firstLine.clear();
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        firstLine.insert(keyOf(lines.at(i)).toCaseFolded(), static_cast<int>(i));
}

// An empty fileName skips loading, which the probe in DecodeFileBytes relies on. Otherwise
// OpenError can leave the constructor.
TagIniFile::TagIniFile(const QString& fileName, bool readOnly, Options options)
    : m_fileName(fileName), m_readOnly(readOnly), m_options(options) {
    if (!fileName.isEmpty())
        LoadFromFile(fileName);
}

QString TagIniFile::keyOf(const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
}

QString TagIniFile::valueOf(const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

// Needed after an erase, because every section after the removed one moves down by one index.
void TagIniFile::reindexSections() {
    m_sectionIndex.clear();
    for (int i = static_cast<int>(m_sections.size()) - 1; i >= 0; --i)
        m_sectionIndex.insert(m_sections[static_cast<size_t>(i)].name.toCaseFolded(), i);
}

// The pointer goes into m_sections and does not survive a later push_back of another section.
const TagIniFile::Section* TagIniFile::section(const QString& name) const {
    const auto it = m_sectionIndex.constFind(name.toCaseFolded());
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[static_cast<size_t>(*it)];
}

// A missing section is appended, so it is listed after the loaded ones.
TagIniFile::Section& TagIniFile::sectionForWrite(const QString& name) {
    const int i = FindSection(name);
    if (i >= 0)
        return m_sections[static_cast<size_t>(i)];
    m_sections.push_back(Section{name, {}, {}});
    m_sectionIndex.insert(name.toCaseFolded(), static_cast<int>(m_sections.size()) - 1);
    return m_sections.back();
}

int TagIniFile::FindSection(const QString& name) const { return m_sectionIndex.value(name.toCaseFolded(), -1); }

void TagIniFile::Clear() {
    m_sections.clear();
    m_sectionIndex.clear();
    m_modified = false;
}

QString TagIniFile::ReadString(const QString& sectionName, const QString& key, const QString& def) const {
    const Section* s = section(sectionName);
    if (!s)
        return def;
    // Only the first line of a repeated key is ever returned.
    const auto it = s->firstLine.constFind(key.toCaseFolded());
    return it == s->firstLine.cend() ? QString() : valueOf(s->lines.at(*it));
}

// Only the first line of a repeated key is replaced, and the new line takes the key's spelling
// from this call. A new key goes at the end of its section.
void TagIniFile::WriteString(const QString& sectionName, const QString& key, const QString& value) {
    Section& s = sectionForWrite(sectionName);
    const QString line = key + QLatin1Char('=') + value;
    const auto it = s.firstLine.constFind(key.toCaseFolded());
    if (it != s.firstLine.cend()) {
        s.lines[*it] = line;
    } else {
        s.lines.append(line);
        s.firstLine.insert(key.toCaseFolded(), static_cast<int>(s.lines.size()) - 1);
    }
    m_modified = true;
}

// The value is trimmed first, so " 12 " gives 12. "0xFF" gives 255, and "0xFFFFFFFF" is read as
// unsigned 4294967295 and then cast to int. A missing key, "0x" alone or "abc" fails the parse and
// gives def.
int TagIniFile::ReadInteger(const QString& sectionName, const QString& key, int def) const {
    const QString text = ReadString(sectionName, key, QString()).trimmed();
    bool ok = false;
    int value = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = static_cast<int>(text.mid(2).toUInt(&ok, 16));
    else
        value = text.toInt(&ok, 10);
    return ok ? value : def;
}

void TagIniFile::WriteInteger(const QString& sectionName, const QString& key, int value) {
    WriteString(sectionName, key, QString::number(value));
}

bool TagIniFile::ReadBool(const QString& sectionName, const QString& key, bool def) const {
    return ReadInteger(sectionName, key, def ? 1 : 0) != 0;
}

void TagIniFile::WriteBool(const QString& sectionName, const QString& key, bool value) {
    WriteString(sectionName, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Keys come in line order with their stored spelling, and a repeated key is listed once for each
// of its lines.
QStringList TagIniFile::ReadSection(const QString& sectionName) const {
    QStringList keys;
    if (const Section* s = section(sectionName)) {
        for (const QString& line : s->lines)
            keys << keyOf(line);
    }
    return keys;
}

QStringList TagIniFile::ReadSections() const {
    QStringList names;
    for (const Section& s : m_sections)
        names << s.name;
    return names;
}

QStringList TagIniFile::ReadSectionValues(const QString& sectionName) const {
    const Section* s = section(sectionName);
    return s ? s->lines : QStringList();
}

void TagIniFile::EraseSection(const QString& sectionName) {
    const int i = FindSection(sectionName);
    if (i < 0)
        return;
    m_sections.erase(m_sections.begin() + i);
    reindexSections();
    m_modified = true;
}

// Removes only the first line of the key. After the reindex, a second line with the same key
// becomes the one ReadString finds.
void TagIniFile::DeleteKey(const QString& sectionName, const QString& key) {
    const int i = FindSection(sectionName);
    if (i < 0)
        return;
    Section& s = m_sections[static_cast<size_t>(i)];
    const auto it = s.firstLine.constFind(key.toCaseFolded());
    if (it == s.firstLine.cend())
        return;
    s.lines.removeAt(*it);
    s.reindex();
    m_modified = true;
}

QStringList TagIniFile::GetStrings() const {
    QStringList out;
    for (const Section& s : m_sections) {
        out << QLatin1Char('[') + s.name + QLatin1Char(']');
        out << s.lines;
        out << QString();
    }
    return out;
}

// Output is always UTF-8 with CR LF, whatever code page the file was read in. QSaveFile replaces
// the target only on commit, so a failed write leaves the old file as it was and keeps m_modified
// set.
bool TagIniFile::UpdateFile(QString* error) {
    if (!m_modified || m_readOnly || m_fileName.isEmpty())
        return true;
    QString text;
    for (const Section& s : m_sections) {
        if (s.lines.isEmpty())
            continue;
        text += QLatin1Char('[') + s.name + QLatin1String("]\r\n");
        for (const QString& line : s.lines)
            text += line + QLatin1String("\r\n");
        text += QLatin1String("\r\n");
    }
    QSaveFile f(m_fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    m_modified = false;
    return true;
}

void TagIniFile::SetFileName(const QString& fileName) {
    m_fileName = fileName;
    LoadFromFile(fileName);
}

// Clear runs before the existence check, so a missing file leaves an empty document; a throw below
// also leaves it empty, with m_fileName already changed.
void TagIniFile::LoadFromFile(const QString& fileName) {
    m_fileName = fileName;
    Clear();
    if (!QFileInfo::exists(fileName))
        return;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw OpenError(Tr(5180, QStringLiteral("Cannot open file %1")).arg(fileName));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw OpenError(Tr(5180, QStringLiteral("Cannot open file %1")).arg(fileName));
    f.close();
    LoadFromBytes(bytes);
}

void TagIniFile::LoadFromBytes(const QByteArray& bytes) { LoadFromText(DecodeFileBytes(bytes, m_options)); }

void TagIniFile::LoadFromText(const QString& text) {
    Clear();
    Section* current = nullptr;
    Section dropped; // lines of a repeated section: the first section of a name wins
    const qsizetype size = text.size();
    qsizetype pos = 0;
    // Looping while pos <= size lets a last line without a line end through; at pos == size the
    // line is empty and skipped. Example: "a=1\r\nb=2" has CR at 3, so pos moves to 5 and the
    // lines are "a=1" and "b=2".
    while (pos <= size) {
        // A line ends at CR LF, CR or LF.
        const qsizetype start = pos;
        while (pos < size && text.at(pos) != QLatin1Char('\r') && text.at(pos) != QLatin1Char('\n'))
            ++pos;
        QString line = text.mid(start, pos - start);
        if (pos + 1 < size && text.at(pos) == QLatin1Char('\r') && text.at(pos + 1) == QLatin1Char('\n'))
            ++pos;
        ++pos;

        if (line.isEmpty() || line == QChar(26))
            continue;
        // Only ";" in the very first column marks a comment, since the start of a line is never
        // trimmed.
        if (m_options.comments && line.at(0) == QLatin1Char(';'))
            continue;
        // A header must start and end the raw line. "[Strings] " ends in a blank, so it is shaped
        // as a normal line, becomes "[Strings]" and, lacking "=", is skipped under requireEquals.
        if (line.at(0) == QLatin1Char('[') && line.back() == QLatin1Char(']')) {
            const QString name = line.mid(1, line.size() - 2);
            // Names compare case-folded, so "[strings]" after "[Strings]" counts as a repeat.
            if (FindSection(name) >= 0) {
                dropped.lines.clear();
                current = &dropped;
            } else {
                // push_back may move earlier sections, but current is set to the new back right
                // away.
                m_sections.push_back(Section{name, {}, {}});
                m_sectionIndex.insert(name.toCaseFolded(), static_cast<int>(m_sections.size()) - 1);
                current = &m_sections.back();
            }
            continue;
        }
        line = agIniFile::shapeLine(std::move(line), m_options);
        if (m_options.requireEquals && !line.contains(QLatin1Char('=')))
            continue;
        // Lines before the first header belong to no section and are dropped.
        if (!current)
            continue;
        current->lines.append(line);
    }
    for (Section& s : m_sections)
        s.reindex();
}

QString TagIniFile::DecodeFileBytes(const QByteArray& bytes, Options options) {
    QString text;
    if (agTranslator::DecodeStrictUtf8(bytes, &text))
        return text;
    // Not UTF-8: the names of sections and keys are ASCII, so a Latin-1 reading finds the language ids.
    TagIniFile probe(QString(), true, options);
    // Latin-1 maps each byte to one character, so this parse never fails. Example:
    // "LanguageLocales=0419,0422" gives "0419", read as hexadecimal 0x419, whose code page is
    // 1251. An id without a code page, or a page neither Qt nor iconv knows, falls through to
    // 1252, and after that to plain Latin-1.
    probe.LoadFromText(QString::fromLatin1(bytes));
    const QString first = probe.ReadString(agIniFile::kIniStrings, agIniFile::kLanguageLocales, QString())
                              .section(QLatin1Char(','), 0, 0);
    bool ok = false;
    const int languageId = first.trimmed().toInt(&ok, 16);
    if (ok) {
        if (const int codePage = agTranslator::AnsiCodePageOf(languageId)) {
            if (auto decoded = agTranslator::DecodeCodePage(bytes, codePage))
                return *decoded;
        }
    }
    if (auto decoded = agTranslator::DecodeCodePage(bytes, 1252))
        return *decoded;
    return QString::fromLatin1(bytes);
}
