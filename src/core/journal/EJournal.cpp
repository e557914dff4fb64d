/*
 * Writes the daily electronic-journal text files. AppendEJournal checks the preference and the
 * data folder, then hands off to AppendEJournalTo. That function makes the folder, puts the header
 * first when the day's file is new, strips printer command blocks, restores inserted text, and
 * appends the whole chunk in one write. Failures come back as a translated message, which
 * AppendEJournal shows to the user.
 */
#include "core/journal/EJournal.h"

#include "core/data/DataModule.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/state/BillValues.h"
#include "core/templates/TemplateTags.h"
#include "core/text/Codec8.h"
#include "core/text/Tr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace POSUtils {

QString EJournalFileName(const QDate& day, bool second) {
    // The two journals differ only by the "fc" after "ej", so both files of a day sit side by
    // side.
    return QStringLiteral("ej") + (second ? QStringLiteral("fc") : QString()) +
           day.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".txt");
}

QString EJournalHeader(const QDate& day, int width) {
    static const char* const tags[] = {"<propertyname>",  "<propertyaddress>", "<propertyphone>",
                                       "<propertyemail>", "<propertywebsite>", "<branchcode>",
                                       "<propertytaxid>", "<propertyvatid>",   "<workstationcode>"};
    const TagValues values = PropertyTagValues();
    // Linear search; a tag missing from the values gives an empty centred line, so the header is
    // always ten lines.
    auto valueOf = [&values](const QString& tag) {
        for (const auto& [t, v] : values)
            if (t == tag)
                return v;
        return QString();
    };
    const QString crlf = QStringLiteral("\r\n");
    QString header = CenterText(QStringLiteral("eJournal ") + day.toString(QStringLiteral("dd/MM/yyyy")), width) + crlf;
    for (const char* tag : tags)
        header += CenterText(valueOf(QLatin1String(tag)).trimmed(), width) + crlf;
    header += crlf;
    return header;
}

QString StripCommandBlocks(const QString& text) {
    static const QString open = QStringLiteral("<command>");
    static const QString close = QStringLiteral("</command>");
    qsizetype start = text.indexOf(open);
    // No opening tag means the text is returned as it is, without a copy.
    if (start < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (start >= 0) {
        out += QStringView(text).mid(pos, start - pos);
        // The search for the closing tag starts after the opening one, so "<command></command>"
        // closes at once.
        const qsizetype end = text.indexOf(close, start + open.size());
        if (end < 0)
            return out;
        pos = end + close.size();
        start = text.indexOf(open, pos);
    }
    out += QStringView(text).mid(pos);
    return out;
}

bool AppendEJournalTo(const QString& folder, const QDate& day, const QString& text, bool second, bool headerAfter,
                      QString* error) {
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = Tr(6250, "The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const int width = BillValues().BillCharsCount;
    QFile file(QDir(folder).filePath(EJournalFileName(day, second)));
    QString chunk;
    // Checked before opening, so the header is written only when the file is new.
    if (!file.exists())
        chunk = EJournalHeader(day, width);
    QString body = StripCommandBlocks(text);
    RestoreInsertedText(body);
    chunk += body;
    chunk += QStringLiteral("\r\n");
    if (headerAfter)
        chunk += EJournalHeader(day, width);
    // One write per text, so a text is in the file whole or (on a full disk) cut at its end only.
    const QByteArray bytes = Codec8::Encode(chunk);
    // A short write or a failed flush fails as well, with Qt's error text in the message.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = Tr(6251, "The electronic journal %1 cannot be written: %2")
                         .arg(QDir::toNativeSeparators(file.fileName()), file.errorString());
        return false;
    }
    return true;
}

bool AppendEJournal(const QString& text, bool second, bool headerAfter) {
    const auto prefs = Preferences::Prefs();
    if (!prefs || !prefs->CreateEJournal)
        return true;
    const QString folder = HasDataModule() ? frmDM().DataFolder() : QString();
    // Without a data folder there is nowhere to write, which also counts as success.
    if (folder.isEmpty())
        return true;
    QString error;
    if (AppendEJournalTo(folder, QDate::currentDate(), text, second, headerAfter, &error))
        return true;
    Services::Prompt().error(Tr(6252, "Electronic journal"), error);
    return false;
}

} // namespace POSUtils
