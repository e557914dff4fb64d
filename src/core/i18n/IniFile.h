#pragma once
// The ini reader of the language files. Its parsing rules differ from QSettings on purpose: existing
// language files were written for them (comments, blanks around "=", quoted values, the first of two
// sections with the same name wins, a section header must end exactly in "]").
//
// A loaded document is only read from several threads at once after loading; every write and every
// load belongs to one thread.

#include <QHash>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// The five parsing rules of TagIniFile, each on for language files.
struct TagIniOptions {
    bool comments = true; // a line starting with ";" is skipped
    bool requireEquals = true; // a line without "=" is skipped
    bool trimAroundEquals = true; // blanks and tabs directly around the first "=" go
    bool unquote = true; // a value wholly in double or single quotes loses them
    bool trimLineEnd = true; // characters below code 33 at the line end go
};

class TagIniFile {
public:
    using Options = TagIniOptions;

    // A file that exists but cannot be read.
    class OpenError : public std::runtime_error {
    public:
        explicit OpenError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
        QString message() const { return m_message; }

    private:
        QString m_message;
    };

    // Loads fileName (a missing file gives an empty document); throws OpenError when it cannot be read.
    explicit TagIniFile(const QString& fileName = QString(), bool readOnly = false, Options options = Options());
    virtual ~TagIniFile() = default;

    // The default when the section is missing; empty text when the section exists but not the key.
    virtual QString ReadString(const QString& section, const QString& key, const QString& def) const;
    virtual void WriteString(const QString& section, const QString& key, const QString& value);
    // A value starting with "0x" is hexadecimal; the default when the value is not a number.
    virtual int ReadInteger(const QString& section, const QString& key, int def) const;
    virtual void WriteInteger(const QString& section, const QString& key, int value);
    virtual bool ReadBool(const QString& section, const QString& key, bool def) const;
    virtual void WriteBool(const QString& section, const QString& key, bool value);
    virtual QStringList ReadSection(const QString& section) const; // key names
    virtual QStringList ReadSections() const; // section names
    virtual QStringList ReadSectionValues(const QString& section) const; // "key=value" lines
    virtual void EraseSection(const QString& section);
    virtual void DeleteKey(const QString& section, const QString& key);
    // The whole document: per section "[name]", its lines and an empty line.
    virtual QStringList GetStrings() const;
    // Writes the document back (UTF-8, CR LF, written beside and renamed) when it was changed and is
    // not read-only; sections without lines are left out. False with *error set when writing failed.
    virtual bool UpdateFile(QString* error = nullptr);

    // Replaces the document with the file's content; throws OpenError.
    void LoadFromFile(const QString& fileName);
    // Replaces the document with the content of a file's bytes (decoded as the language files are).
    void LoadFromBytes(const QByteArray& bytes);
    // Replaces the document with already decoded text.
    void LoadFromText(const QString& text);
    void SetFileName(const QString& fileName); // keeps the name and loads that file
    int FindSection(const QString& section) const; // index in ReadSections(), -1 when missing
    void Clear();

    QString FileName() const { return m_fileName; }
    bool ReadOnly() const { return m_readOnly; }
    bool Modified() const { return m_modified; }

    // Decodes a language or configuration file: UTF-8 (with or without BOM) when valid, else the
    // Windows code page of the first id in Strings/LanguageLocales, else Windows-1252.
    static QString DecodeFileBytes(const QByteArray& bytes, Options options = Options());

private:
    struct Section {
        QString name;
        QStringList lines; // "key=value"
        QHash<QString, int> firstLine; // case-folded key -> index of its first line
        void reindex();
    };

    const Section* section(const QString& name) const;
    Section& sectionForWrite(const QString& name);
    static QString keyOf(const QString& line);
    static QString valueOf(const QString& line);
    void reindexSections();

    QString m_fileName;
    bool m_readOnly = false;
    bool m_modified = false;
    Options m_options;
    std::vector<Section> m_sections;
    QHash<QString, int> m_sectionIndex; // case-folded name -> index
};
