#pragma once
// The in-memory ini document that holds the whole configuration file: ordered sections, each an ordered
// list of "key=value" lines; section and key names compare without regard to case. Nothing here reads the
// disk; LoadSettingsFile and SaveSettingsFile (ConfigFile.h) move it to and from the file, and UpdateFile
// writes it as plain ini text.
//
// Value rules the file format depends on:
//   integer  decimal text; reads decimal or "0x"/"0X" hexadecimal (32 bits); unreadable: the default
//   boolean  "1"/"0"; read as an integer (default 1/0), true for anything but 0
//   float    general format, up to 15 significant digits, "." whatever the locale (6.5, 0.125, 1E20);
//            reads "." only, no thousands separator; missing, empty or unreadable: the default

#include <QString>
#include <QStringList>
#include <optional>

class TVelmorMemIniFile {
public:
    explicit TVelmorMemIniFile(QString fileName = {});

    // The file this document belongs to; empty for a document bound to no file.
    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    int ReadInteger(const QString& section, const QString& key, int def) const;
    void WriteInteger(const QString& section, const QString& key, int value);
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    void WriteBool(const QString& section, const QString& key, bool value);
    double ReadFloat(const QString& section, const QString& key, double def) const;
    void WriteFloat(const QString& section, const QString& key, double value);

    // Key names of the section, in order.
    QStringList ReadSection(const QString& section) const;
    // Section names, in order.
    QStringList ReadSections() const;
    // The section's lines as stored ("key=value").
    QStringList ReadSectionValues(const QString& section) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    void Clear();

    // The whole document as lines: per section "[name]", its lines, then one empty line.
    QStringList GetStrings() const;
    // Replaces the whole document by ini lines. Lines are trimmed; empty lines, ";" comments and lines
    // before the first section are dropped; blanks around the first "=" are removed. A section named
    // twice continues the first one.
    void SetStrings(const QStringList& lines);

    // Writes the whole document to FileName() as plain ini text (UTF-8, CR LF), by write-then-rename.
    // A document the loader would not take as plain (no "[Main]" line) is written in the enciphered form
    // instead, so that the file always reads back. False, with a translated message, when it cannot be
    // written; the file is then left as it was.
    bool UpdateFile(QString* error = nullptr) const;

    // The stored forms of floating-point values.
    static QString FloatToText(double value);
    static std::optional<double> TextToFloat(const QString& text);
    static std::optional<int> TextToInteger(const QString& text);

private:
    struct Line {
        QString text;
        qsizetype eq = -1; // position of the first "=", -1 when the line has none
        QStringView name() const { return eq < 0 ? QStringView() : QStringView(text).left(eq); }
    };
    struct Section {
        QString name;
        QList<Line> lines;
    };

    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;
    static qsizetype findKey(const Section& s, const QString& key);

    QString fileName_;
    QList<Section> sections_;
};
