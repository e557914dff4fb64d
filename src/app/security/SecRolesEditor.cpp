/*
 * Keeps the SecRole data set and the edits made to it: SetOrder swaps the ORDER BY clause and
 * reopens only an open set, CurrentRights decodes the current row's paramvalues, Save encodes the
 * rights for the running flavour and posts, and Delete counts the role's workers before asking.
 * Save and Delete clear m_message first and set it only from a data set error or the workers
 * refusal, so an empty message after false means no current row or a declined question.
 */
#include "app/security/SecRolesEditor.h"

#include "core/db/Sql.h"
#include "core/state/Flavour.h"
#include "core/text/Tr.h"

namespace SecRolesPage {

namespace {
const QString kRolesSelect = QStringLiteral("select * from SecRole ");
const QString kByKey = QStringLiteral("order by secroleid");
} // namespace

SecRolesEditor::SecRolesEditor(Db::Database& db) : m_roles(db, QStringLiteral("qrySecRoles")) {
    m_roles.setSql(kRolesSelect + kByKey);
    m_roles.setTable(QStringLiteral("SecRole"), QStringLiteral("secroleid"), QStringLiteral("GEN_SECROLEID"));
}

bool SecRolesEditor::SetOrder(const QString& orderBy) {
    if (!m_roles.postIfEditing())
        return false;
    const bool wasOpen = m_roles.isOpen();
    // An empty clause falls back to the key order, giving "select * from SecRole order by
    // secroleid"; the select text ends in a space so any clause can follow it.
    m_roles.setSql(kRolesSelect + (orderBy.isEmpty() ? kByKey : orderBy));
    if (wasOpen)
        m_roles.open();
    return true;
}

void SecRolesEditor::Open() {
    if (!m_roles.isOpen())
        m_roles.open();
}

bool SecRolesEditor::hasCurrentRow() {
    // A row in edit or insert counts even in an empty set, so a just-added role can be saved.
    return m_roles.isOpen() && (m_roles.isEditing() || (!m_roles.isEmpty() && m_roles.currentRow() >= 0));
}

SecRoles::Rights SecRolesEditor::CurrentRights() {
    if (!hasCurrentRow())
        return {};
    return SecRoles::DecodeRights(m_roles.value(QStringLiteral("paramvalues")));
}

bool SecRolesEditor::Save(const SecRoles::Rights& rights) {
    m_message.clear();
    if (!hasCurrentRow())
        return false;
    if (!m_roles.isEditing() && !m_roles.edit()) {
        m_message = m_roles.lastError();
        return false;
    }
    m_roles.setValue(QStringLiteral("paramvalues"), SecRoles::EncodeRights(rights, POSUtils::ProductFlavour()));
    if (!m_roles.post()) {
        m_message = m_roles.lastError();
        return false;
    }
    return true;
}

bool SecRolesEditor::Add() {
    Open();
    return m_roles.append();
}

bool SecRolesEditor::Edit() { return hasCurrentRow() && (m_roles.isEditing() || m_roles.edit()); }

bool SecRolesEditor::Delete(const std::function<bool(const QString&)>& confirm) {
    m_message.clear();
    if (!hasCurrentRow())
        return false;
    // A row still being inserted has never been posted, so cancelling it is the whole delete and
    // needs no worker check or question.
    if (m_roles.state() == Db::DataSet::State::Insert) {
        m_roles.cancel();
        return true;
    }
    const QVariant id = m_roles.value(QStringLiteral("secroleid"));
    const int workers =
        Db::Sql::value(m_roles.database(), QStringLiteral("select count(*) from worker where secroleid = ?"), {id})
            .toInt();
    if (workers > 0) {
        m_message = Tr(5403, QStringLiteral("The role \"%1\" cannot be deleted: %2 worker(s) belong to it. Give them "
                                            "another role first."))
                        .arg(m_roles.value(QStringLiteral("name")).toString())
                        .arg(workers);
        return false;
    }
    // Without a confirm callback nothing is deleted.
    if (!confirm ||
        !confirm(
            Tr(5404, QStringLiteral("Delete the role \"%1\"?")).arg(m_roles.value(QStringLiteral("name")).toString())))
        return false;
    if (!m_roles.remove()) {
        m_message = m_roles.lastError();
        return false;
    }
    return true;
}

} // namespace SecRolesPage
