#pragma once
// The roles editor without its window: the roles data set ("select * from SecRole order by
// secroleid", or the grid's order), the rights of the current role as the editor lists them, saving a role's list and
// deleting a role. A role is deleted only after a question and only while no worker belongs to it: its
// workers would otherwise fall back to the defaults of a role without a list, which grant many rights.

#include "core/db/DataSet.h"
#include "core/security/Rights.h"

#include <functional>

namespace SecRolesPage {

class SecRolesEditor {
public:
    explicit SecRolesEditor(Db::Database& db);
    Db::DataSet& Roles() { return m_roles; }
    void Open();
    // The roles in this order ("ORDER BY ..." from the grid; empty: by key), reopened when open. A row
    // being edited is posted first; false (order unchanged) when that post is refused.
    bool SetOrder(const QString& orderBy);

    // The rights of the current row's list (all false without a current row).
    SecRoles::Rights CurrentRights();
    // Writes the list of the given rights to the current row and posts; nothing without a current row.
    bool Save(const SecRoles::Rights& rights);
    bool Add();
    bool Edit();
    // confirm: asked with the role's name; false leaves the role. Refused with a message when workers
    // belong to the role. True when the row was deleted.
    bool Delete(const std::function<bool(const QString& question)>& confirm);
    QString LastMessage() const { return m_message; }

private:
    bool hasCurrentRow();
    Db::DataSet m_roles;
    QString m_message;
};

} // namespace SecRolesPage
