/*
 * Keeps one global translator that lists the *.lng files of a folder, activates one of them and
 * answers numbered-text lookups. The constructor claims the single global slot with an atomic
 * compare-exchange and installs into Tr a lookup that reads section "Strings" of the active file.
 * The destructor puts back the lookup it replaced. ScanLanguages fills the "name=file" list and
 * the sorted name list; SetLanguage maps a name to its file and swaps in a shared read-only file
 * under a mutex, so a lookup on another thread keeps the file it already holds. A language chosen
 * before the translator loads, or matched to the user locale during a scan, waits in a preset that
 * Loaded applies.
 */
#include "core/i18n/Translator.h"

#include "core/i18n/BuiltInTexts.h"
#include "core/i18n/LocaleIds.h"
#include "core/text/Tr.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <atomic>

namespace agTranslator {
namespace {

// Section holding both the numbered texts and the header keys LanguageName and LanguageLocales.
const QString kTrStrings = QStringLiteral("Strings");

// Atomic because the Tr lookup reads it from any thread while the user-interface thread makes or
// destroys the translator.
std::atomic<TagTranslator*> g_translator{nullptr};
// Whatever lookup Tr held before the constructor ran; the destructor restores it.
TranslationLookup g_previousLookup;

// A language chosen before the translator activates one: by the user-locale match of the scan, or
// by SelectLanguage before the translator existed.
struct Preset {
    bool set = false;
    QString name;
    int index = -1;
};
// Not reset after use: once set it stays in force, so every later Loaded applies it again until
// ResetPreset.
Preset g_preset;

// A function-local static, so it is built on first use; SetLanguage calls it only while it holds a
// target.
std::function<void()>& translateAllForms() {
    static std::function<void()> fn;
    return fn;
}

// "||" in a language text is a line break, written CR LF as in every stored text of the program
// (receipts and the electronic journal take these texts as they are).
QString lineBreaks(QString text) {
    // For example "Total||Paid" becomes "Total\r\nPaid".
    if (text.contains(QLatin1String("||")))
        text.replace(QLatin1String("||"), QLatin1String("\r\n"));
    return text;
}

QString withTrailingSlash(QString path) {
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString programFolder() {
    // Empty without an application object; the folder path is then empty and QDir reads it as the
    // current directory.
    return QCoreApplication::instance() ? withTrailingSlash(QCoreApplication::applicationDirPath()) : QString();
}

// The first match wins; -1 when the name is absent.
int indexOfIgnoringCase(const QStringList& list, const QString& name) {
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace
} // namespace agTranslator

TagTranslator::TagTranslator(QObject* owner) : QObject(owner) {
    TagTranslator* expected = nullptr;
    // This succeeds only while the slot is empty; a second construction throws, and the first
    // translator and its lookup stay in place.
    if (!agTranslator::g_translator.compare_exchange_strong(expected, this))
        throw InstanceError();
    m_folderPath = agTranslator::programFolder();
    // Tr's callers pass their English with the call, so the lookup asks the language file only; the
    // built-in table serves lookups without a default (GetNumberedString).
    agTranslator::g_previousLookup = SetTranslationLookup([](int id) -> std::optional<QString> {
        // The global is read on each call instead of capturing this, so the lookup never uses a
        // translator that has left the slot.
        TagTranslator* t = agTranslator::g_translator.load();
        // Answering nullopt lets Tr fall back to the English the caller passed.
        if (!t || !t->HasLanguages())
            return std::nullopt;
        QString text = t->ReadLangString(agTranslator::kTrStrings, QString::number(id));
        // A missing or blank entry falls back too, so an empty line in a language file cannot
        // blank out a text.
        if (text.isEmpty())
            return std::nullopt;
        return text;
    });
}

TagTranslator::~TagTranslator() {
    // Once the lookup is replaced no thread is inside it any more (Tr holds its lock while looking up).
    SetTranslationLookup(std::move(agTranslator::g_previousLookup));
    agTranslator::g_previousLookup = nullptr;
    agTranslator::g_translator.store(nullptr);
}

std::shared_ptr<const TagIniFile> TagTranslator::activeFile() const {
    std::lock_guard<std::mutex> lock(m_activeMutex);
    return m_file;
}

void TagTranslator::setActive(std::shared_ptr<const TagIniFile> file, bool listed) {
    std::lock_guard<std::mutex> lock(m_activeMutex);
    m_file = std::move(file);
    m_listed = listed;
}

bool TagTranslator::HasLanguageFile() const { return activeFile() != nullptr; }

// Takes the lock because the Tr lookup calls this from other threads.
bool TagTranslator::HasLanguages() const {
    std::lock_guard<std::mutex> lock(m_activeMutex);
    return m_listed;
}

void TagTranslator::SetDirectory(const QString& folder) {
    m_directory = folder;
    // A leading "\" (a folder without a drive, as older settings write it) still means beside the
    // program; a leading "/" is an absolute Linux path.
    QString path = folder;
    // With the program in /opt/pos, "\Lang" becomes "Lang" and then "/opt/pos/Lang/"; cleanPath
    // also resolves "..".
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QDir::isAbsolutePath(path))
        path = agTranslator::programFolder() + path;
    m_folderPath = agTranslator::withTrailingSlash(QDir::cleanPath(path));
    // A new folder means a fresh scan and a fresh activation.
    Loaded();
}

void TagTranslator::Loaded() {
    ScanLanguages();
    // A preset name wins over a preset index; SelectLanguage clears the name, but a later locale
    // match in ScanLanguages sets it again.
    if (agTranslator::g_preset.set) {
        if (!agTranslator::g_preset.name.isEmpty())
            SetLanguage(agTranslator::g_preset.name);
        else
            SetLanguageIndex(agTranslator::g_preset.index);
    } else if (!m_names.isEmpty()) {
        const int english = agTranslator::indexOfIgnoringCase(m_names, QStringLiteral("English"));
        // Without "English", index 0 is the first name in sorted order.
        SetLanguageIndex(english >= 0 ? english : 0);
    }
}

void TagTranslator::ScanLanguages() {
    // Only the lists are cleared; the active file stays in force until SetLanguage replaces it.
    m_list.clear();
    m_names.clear();
    const QDir dir(m_folderPath);
    // Listed in case-insensitive file-name order, hidden and system files included; that order
    // decides which match is found first below.
    const QStringList files = dir.entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::Hidden | QDir::System,
                                            QDir::Name | QDir::IgnoreCase);
    for (const QString& fileName : files) {
        QString name, locales;
        try {
            const TagIniFile file(dir.filePath(fileName), true);
            name = file.ReadString(agTranslator::kTrStrings, QStringLiteral("LanguageName"), QString());
            locales = file.ReadString(agTranslator::kTrStrings, QStringLiteral("LanguageLocales"), QString());
        } catch (const TagIniFile::OpenError& e) {
            // One unreadable file must not keep the program from starting: it is not listed.
            qWarning().noquote() << e.message();
            continue;
        }
        // A file without a LanguageName is not offered.
        if (name.isEmpty())
            continue;
        // Each matching file overwrites the preset name, so the last match in file-name order is
        // the one activated.
        if (agTranslator::UserLocaleInList(locales)) {
            agTranslator::g_preset.set = true;
            agTranslator::g_preset.name = name;
        }
        // Every file is kept, even when two files share a name; SetLanguage takes the first entry
        // with that name.
        m_list << name + QLatin1Char('=') + fileName;
        if (agTranslator::indexOfIgnoringCase(m_names, name) < 0)
            m_names << name;
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Locale-aware and stable, so names the collator ranks equal keep their scan order.
    std::stable_sort(m_names.begin(), m_names.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    std::shared_ptr<const TagIniFile> file = activeFile();
    // Keeps the current file and updates only the "listed" flag that the Tr lookup checks.
    setActive(std::move(file), !m_names.isEmpty());
}

void TagTranslator::SetLanguage(const QString& name) {
    if (m_names.isEmpty())
        return;
    QString fileName;
    for (const QString& entry : std::as_const(m_list)) {
        // Split at the first "=", the one this scan put between name and file name.
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (entry.left(eq).compare(name, Qt::CaseInsensitive) == 0) {
            fileName = entry.mid(eq + 1);
            break;
        }
    }
    // An unknown name changes nothing.
    if (fileName.isEmpty())
        return;
    m_languageName = name;
    m_languageIndex = agTranslator::indexOfIgnoringCase(m_names, name);
    std::shared_ptr<const TagIniFile> file;
    const QString path = m_folderPath + fileName;
    // A file removed since the scan, or one that fails to open, leaves file null: the language
    // still counts as set, lookups return empty and Tr uses its defaults.
    if (QFileInfo::exists(path)) {
        try {
            file = std::make_shared<TagIniFile>(path, true);
        } catch (const TagIniFile::OpenError& e) {
            // The English defaults stay in force.
            qWarning().noquote() << e.message();
        }
    }
    setActive(std::move(file), true);
    // Windows are retranslated before languageSet is emitted, the order the header promises.
    if (const auto& translateAll = agTranslator::translateAllForms())
        translateAll();
    emit languageSet();
}

void TagTranslator::SetLanguageIndex(int index) {
    // An out-of-range index is ignored, an empty list included.
    if (index < 0 || index >= m_names.size())
        return;
    m_languageIndex = index;
    SetLanguage(m_names.at(index));
}

QString TagTranslator::ReadLangString(const QString& section, const QString& key) const {
    // The local copy keeps the file alive for this read even if SetLanguage swaps in another one
    // meanwhile.
    const std::shared_ptr<const TagIniFile> file = activeFile();
    if (!file)
        return QString();
    return agTranslator::lineBreaks(file->ReadString(section, key, QString()));
}

QString TagTranslator::GetNumberedString(int id) const {
    const QString text = ReadLangString(agTranslator::kTrStrings, QString::number(id));
    if (!text.isEmpty())
        return text;
    // A blank entry in the language file also falls back to the built-in English.
    return agTranslator::lineBreaks(agTranslator::BuiltInText(id));
}

namespace agTranslator {

TagTranslator* Translator() { return g_translator.load(); }

// Goes through Tr so it takes the same path as every other caller.
QString TranslateString(int id, const QString& def) { return Tr(id, def); }

QString GetLangString(int id) {
    TagTranslator* t = Translator();
    return t ? t->GetNumberedString(id) : QString();
}

void SelectLanguage(int index) {
    if (TagTranslator* t = Translator()) {
        t->SetLanguageIndex(index);
        return;
    }
    // Only the index is remembered; the translator applies it from Loaded once it exists.
    g_preset.set = true;
    g_preset.name.clear();
    g_preset.index = index;
}

bool UserLocaleInList(const QString& list) {
    const int id = UserLanguageId();
    // Id 0 means the system gave no user language, so nothing matches.
    if (id == 0)
        return false;
    const QString wanted = LanguageIdText(id);
    // Items are matched exactly after lower-casing and are not trimmed, so an item with a blank
    // after its comma never matches.
    const QStringList items = list.toLower().split(QLatin1Char(','));
    return items.contains(wanted);
}

void SetTranslateAllForms(std::function<void()> translateAll) { translateAllForms() = std::move(translateAll); }

void ResetPreset() { g_preset = Preset(); }

} // namespace agTranslator
