/*
 * Widget-free list commands over one data set held by reference. Open and Show read the list and
 * report any SqlError through the prompt. New, Edit and Delete go through a Db::RowEditor, and
 * Save and Close post pending edits with POSUtils::PostIfEditing. The delete question's kind and
 * text are configured first and asked through the caller's Confirm callback.
 */
#include "backoffice/common/ListPageLogic.h"

#include "core/data/DataModule.h"
#include "core/db/DataSetModel.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"

namespace BackOffice {

ListPageLogic::ListPageLogic(Db::DataSet& dataSet) : m_ds(dataSet) {}

void ListPageLogic::SetDeleteQuestion(DeleteQuestion kind, std::function<QString(Db::DataSet&)> text) {
    m_deleteQuestion = kind;
    m_questionText = std::move(text);
}

bool ListPageLogic::Open() {
    if (m_ds.isOpen())
        return true;
    try {
        m_ds.open();
        return true;
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
}

// While a row is being edited, the list is not read again, so the row being typed is not lost.
bool ListPageLogic::Show() {
    if (!m_ds.isOpen())
        return Open();
    if (m_ds.isEditing())
        return true;
    try {
        return m_ds.refresh();
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
}

void ListPageLogic::Close() {
    if (!m_ds.isOpen())
        return;
    // A row the user was still typing is kept, as leaving a row keeps it; a refused one is dropped.
    if (!POSUtils::PostIfEditing(m_ds))
        m_ds.cancel();
    m_ds.close();
}

bool ListPageLogic::New() {
    if (!Open())
        return false;
    // With SetSaveBeforeNewAndDelete on, a pending edit that cannot be posted stops the new row.
    if (m_saveFirst && !Save())
        return false;
    return Db::RowEditor(m_ds).append();
}

bool ListPageLogic::Edit() {
    if (!m_ds.isOpen() || !HasRows())
        return false;
    return Db::RowEditor(m_ds).edit();
}

bool ListPageLogic::Save() { return POSUtils::PostIfEditing(m_ds); }

QString ListPageLogic::DeleteQuestionText() const {
    if (m_deleteQuestion == DeleteQuestion::None || !m_questionText)
        return {};
    return m_questionText(m_ds);
}

bool ListPageLogic::Delete(const Confirm& confirm) {
    if (!m_ds.isOpen() || !HasRows())
        return false;
    // A row still being inserted is no row of the list yet: deleting it drops it.
    if (m_ds.state() == Db::DataSet::State::Insert) {
        m_ds.cancel();
        return true;
    }
    // When a question is set, a missing Confirm callback counts as "no". Example: kind YesNo and
    // the user answers No: false, and the row stays.
    if (m_deleteQuestion != DeleteQuestion::None && !(confirm && confirm(DeleteQuestionText(), m_deleteQuestion)))
        return false;
    if (m_saveFirst && !Save())
        return false;
    return Db::RowEditor(m_ds).remove();
}

bool ListPageLogic::HasRows() const { return m_ds.isOpen() && !m_ds.isEmpty(); }

QString DeleteNamedRowQuestion(const QString& name) {
    return Tr(689, QStringLiteral("Are you sure you want to delete")) + QLatin1Char(' ') + name + QLatin1Char('?');
}

} // namespace BackOffice
