#pragma once
// The commands every back-office list page shares, without any widget: open and close the page's
// list, New/Add (a new row with the data set's defaults), Edit, Save (post pending edits), Delete with
// the page's question, and whether Edit and Delete apply (the list has rows). Every refusal (a check, a
// refused value, the database's own message such as a foreign key) is shown once through the prompt,
// and a refused delete leaves the row in place.

#include "core/db/DataSet.h"

#include <QString>
#include <functional>
#include <vector>

namespace BackOffice {

// How Delete asks before it deletes.
enum class DeleteQuestion {
    None, // deletes at once
    YesNo, // a Yes/No question; Yes deletes
    OkOnly, // a message with an OK button only; OK deletes
};

class ListPageLogic {
public:
    // Shows the question of Delete and answers whether to go on.
    using Confirm = std::function<bool(const QString& question, DeleteQuestion kind)>;

    explicit ListPageLogic(Db::DataSet& dataSet);
    Db::DataSet& Data() const { return m_ds; }

    void SetDeleteQuestion(DeleteQuestion kind, std::function<QString(Db::DataSet&)> text = {});
    DeleteQuestion DeleteQuestionKind() const { return m_deleteQuestion; }
    // Pending edits are saved first by New, and by Delete once its question is answered (a page whose
    // rows are edited outside the grid).
    void SetSaveBeforeNewAndDelete(bool on) { m_saveFirst = on; }

    // Opens the list when it is closed; false (shown) when the database refuses the select.
    bool Open();
    // When the page is shown: opens the list, or reads it again (on the same row) when it stayed open
    // and no row is being edited, so rows written elsewhere meanwhile show.
    bool Show();
    // Cancels nothing: pending edits are posted first; the list is then closed.
    void Close();
    bool New();
    bool Edit();
    bool Save();
    // Deletes the current row after the page's question; false when there is no row, the answer was
    // no, or the delete was refused (the refusal shown).
    bool Delete(const Confirm& confirm);
    // The question Delete asks for the current row (empty without a question).
    QString DeleteQuestionText() const;

    // Edit and Delete apply only to a list with rows.
    bool HasRows() const;

private:
    Db::DataSet& m_ds;
    DeleteQuestion m_deleteQuestion = DeleteQuestion::None;
    std::function<QString(Db::DataSet&)> m_questionText;
    bool m_saveFirst = false;
};

// The usual question: "Are you sure you want to delete" + " " + the row's name + "?".
QString DeleteNamedRowQuestion(const QString& name);

} // namespace BackOffice

namespace BackOffice {

// A page's own list (not one of the shared data sets): its data set and the hooks attached to it,
// which go before it.
struct OwnedList {
    explicit OwnedList(Db::Database& db) : data(db) {}
    Db::DataSet data;
    std::vector<Db::HookLink> links;
};

} // namespace BackOffice
