#pragma once
// The Notes page's work without widgets: the list of notes (table NOTE, newest change first), its
// search by title and keywords, the links between notes with their history, and the commands on the
// body's text. The body is kept with CR LF line breaks; the commands below work on the text as the
// editor holds it (line breaks "\n"), the window converting at load and save.

#include "backoffice/calc/Calc.h"
#include "core/db/DataSet.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Notes {

// A body command's outcome: the whole new text and the caret's place in it.
struct BodyEdit {
    QString text;
    int caret = 0;
};

BodyEdit DeleteLine(const QString& text, int caret);
BodyEdit DeleteUntilEndOfLine(const QString& text, int caret);
BodyEdit DuplicateLine(const QString& text, int caret);
// The selection cut into lines, each with "* " or its number and ". " in front.
QString BulletedList(const QString& selection);
QString NumberedList(const QString& selection);
// 72 "=" and a line break.
QString LineSeparator();
// What Evaluate writes behind the selection: "=" and the value (a text without its quotes); empty when
// the formula fails or gives nothing, and then nothing is written.
QString EvaluateSuffix(const QString& formula, TCalcul::NowFunction now);
// The note title of a link written as "[Title]" around pos; empty when pos is in none.
QString LinkTitleAt(const QString& text, int pos);
// The web address around pos when the word there looks like one; empty otherwise.
QString WebAddressAt(const QString& text, int pos);
// Where what occurs next, searching from `from` (letter case counts); -1 when it does not.
int FindNext(const QString& text, const QString& what, int from);

// The condition of a search: the title holds the whole text, or the keywords hold every word.
struct SearchFilter {
    QString where; // empty for every note
    QVariantList params;
};
SearchFilter SearchCondition(const QString& searchText);

class TNotesLogic {
public:
    using Confirm = std::function<bool(const QString& question)>;
    using NowFunction = std::function<QDateTime()>;

    explicit TNotesLogic(Db::Database& db, NowFunction now = {});

    Db::DataSet& Data() { return m_notes; }
    const QString& SearchText() const { return m_search; }
    const QStringList& History() const { return m_history; }
    // The database's message of the last failed command.
    const QString& LastError() const { return m_error; }

    // Find Now: the trimmed text becomes the search; an empty one lists every note.
    void Search(const QString& text);
    // Clear: every note again.
    void Clear();
    // Closes the list, saving a note being edited first.
    void Close();

    bool Add();
    bool Edit();
    // Posts the note being edited or added, stamped with the time of the change; true when nothing
    // needed saving.
    bool Save();
    // Deletes the current note when confirm agrees; an empty list asks nothing and does nothing.
    bool Delete(const Confirm& confirm);

    // Shows the note of a title, keeping the current note's title for Navigate Back.
    void NavigateTo(const QString& title);
    // Back to the note left last; false when there is none.
    bool NavigateBack();

private:
    void reopen(const QString& where, const QVariantList& params);
    QDateTime now() const;

    Db::DataSet m_notes;
    NowFunction m_now;
    QString m_search;
    QStringList m_history;
    QString m_error;
};

} // namespace Notes
