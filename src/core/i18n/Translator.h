#pragma once
// The translator: lists the language files (*.lng) of the language folder beside the program, keeps
// the active one in memory and answers numbered-text lookups; Tr() goes through it while it exists.
// Windows are translated by the widgets layer (widgets/i18n/FormTranslator.h), which reads the
// active file through ReadLangString and GetNumberedString.
//
// One instance at a time, made on the user-interface thread. Lookups (Tr, TranslateString,
// ReadLangString, GetNumberedString) may run on any thread; everything else belongs to the
// user-interface thread.

#include "core/i18n/IniFile.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

class TagTranslator : public QObject {
    Q_OBJECT
public:
    // Raised by the constructor when a translator exists already.
    class InstanceError : public std::logic_error {
    public:
        InstanceError() : std::logic_error("Only one instance of TagLanguage is allowed") {}
    };

    // Becomes the global translator and installs its lookup into Tr(). The language folder is the
    // program folder until SetDirectory is called.
    explicit TagTranslator(QObject* owner = nullptr);
    ~TagTranslator() override;

    // folder: relative to the program folder (leading "\" ignored, "\" read as "/"), or absolute.
    // Then scans it and activates a language (Loaded).
    void SetDirectory(const QString& folder);
    QString Directory() const { return m_directory; }
    QString FolderPath() const { return m_folderPath; } // absolute, ends in "/"

    // Controls without an entry of their own are translated by their tag number.
    bool UseTag() const { return m_useTag; }
    void SetUseTag(bool on) { m_useTag = on; }

    // Scans the folder, then activates the preset language, else "English", else the first one.
    void Loaded();
    void ScanLanguages();
    // Activates a listed language (names compare ignoring case); nothing when it is not listed.
    void SetLanguage(const QString& name);
    void SetLanguageIndex(int index); // index in LanguageNames()

    // The value of key in section of the active file with "||" made a line break; empty without one.
    QString ReadLangString(const QString& section, const QString& key) const;
    // Text id of section "Strings", else the program's built-in English of id, else empty.
    QString GetNumberedString(int id) const;

    QStringList LanguageNames() const { return m_names; } // sorted, each name once: the menu's order
    QStringList LanguageList() const { return m_list; } // "name=file name" in the order found
    QString LanguageName() const { return m_languageName; }
    int LanguageIndex() const { return m_languageIndex; } // -1 when none is active
    bool HasLanguageFile() const;
    bool HasLanguages() const; // at least one language is listed (safe from any thread)

signals:
    // A language was activated; the widgets layer translates every window here.
    void languageSet();

private:
    std::shared_ptr<const TagIniFile> activeFile() const;
    void setActive(std::shared_ptr<const TagIniFile> file, bool listed);

    bool m_useTag = true;
    QString m_directory;
    QString m_folderPath;
    QStringList m_list;
    QStringList m_names;
    QString m_languageName;
    int m_languageIndex = -1;

    mutable std::mutex m_activeMutex; // guards the two below for lookups from other threads
    std::shared_ptr<const TagIniFile> m_file;
    bool m_listed = false;
};

namespace agTranslator {

// The global translator, nullptr when none exists.
TagTranslator* Translator();

// The text of id in the active language file, else def (also when there is no translator or no
// language file is listed). Tr(id, def) gives the same.
QString TranslateString(int id, const QString& def);

// The text of id in the active file, else its built-in English, else empty; empty without translator.
QString GetLangString(int id);

// Activates the language at index of the sorted names; before the translator exists the index is
// remembered and used when it loads.
void SelectLanguage(int index);

// True when the user locale's language id (four lower-case hex digits) is one item of the
// comma-separated list (the list is compared lower-cased; items are not trimmed).
bool UserLocaleInList(const QString& list);

// Set by the widgets layer: translates every window the application holds. A translator calls it
// whenever it activates a language, before it emits languageSet().
void SetTranslateAllForms(std::function<void()> translateAll);

// Forgets a remembered language (locale match or SelectLanguage before the translator existed).
void ResetPreset();

} // namespace agTranslator
