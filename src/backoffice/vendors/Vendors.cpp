/*
 * Builds the vendor list's SQL and reopens the shared data set with a bound, LIKE-escaped pattern.
 * VendorsPageLogic wraps that in Show, FindNow and Clear, and the two search commands keep the
 * current vendor selected across the reopen. Choose writes the current vendor into the stored
 * VOrder row, then calls the one process-wide choose target held in a function-local static.
 * SetChooseTarget must therefore run before Choose for the caller to hear back. Database errors
 * are caught here, shown through Prompt, and turned into false or 0.
 */
#include "backoffice/vendors/Vendors.h"

#include "core/data/DataModule.h"
#include "core/db/LikePattern.h"
#include "core/db/Sql.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"

namespace Vendors {

namespace {

QString vn(const char* s) { return QString::fromLatin1(s); }

ChooseTarget& chooseTarget() {
    // There is one target for the whole process: a later SetChooseTarget replaces the earlier one,
    // and an empty function means nobody is waiting.
    static ChooseTarget target;
    return target;
}

} // namespace

// ---- Search

QString ListSql(bool withSearch) {
    QString sql = vn("select * from Vendor");
    if (withSearch) {
        QStringList terms;
        for (const char* c : {"fname", "lname", "company", "phone", "mobile", "fax"})
            terms << QStringLiteral("lower(%1) like :pattern escape '\\'").arg(QLatin1String(c));
        sql += vn(" where ") + terms.join(vn(" or "));
    }
    return sql + vn(" order by lname");
}

void RefreshVendorList(Db::DataSet& vendors, const QString& searchText) {
    const QString text = searchText.trimmed();
    vendors.close();
    // For example, "  Ab " trims to "Ab", so the where clause is added and :pattern becomes
    // "%ab%". An all-blank text gives the plain ordered list.
    vendors.setSql(ListSql(!text.isEmpty()));
    if (!text.isEmpty())
        vendors.setParam(vn("pattern"), QLatin1Char('%') + Db::EscapeLike(text.toLower()) + QLatin1Char('%'));
    vendors.open();
}

// ---- Choose

void SetChooseTarget(ChooseTarget target) { chooseTarget() = std::move(target); }
bool HasChooseTarget() { return static_cast<bool>(chooseTarget()); }

QString DeleteQuestion() { return Tr(678, QStringLiteral("Are you sure you want to delete this vendor?")); }

void VendorsPageLogic::SetIds(int vendorId, int vorderId) {
    m_vendorId = vendorId;
    m_vorderId = vorderId;
}

bool VendorsPageLogic::Show() {
    try {
        if (!m_ds.isOpen())
            m_ds.open();
        if (m_vendorId != 0 && !m_ds.isEditing())
            m_ds.locateKey(m_vendorId);
        return true;
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
}

bool VendorsPageLogic::reopen(const QString& searchText) {
    // A row still being typed is kept (or, refused, stays for the user to mend) before the list changes.
    if (m_ds.isOpen() && !POSUtils::PostIfEditing(m_ds))
        return false;
    // This is read before the reopen because closing the data set loses the row. A row being
    // inserted gives 0, so nothing is relocated afterwards.
    const int keep = CurrentVendorId();
    try {
        RefreshVendorList(m_ds, searchText);
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return false;
    }
    m_searchText = searchText.trimmed();
    if (keep != 0)
        m_ds.locateKey(keep);
    return true;
}

bool VendorsPageLogic::FindNow(const QString& typed) { return reopen(typed); }

bool VendorsPageLogic::Clear() { return reopen(QString()); }

int VendorsPageLogic::CurrentVendorId() const {
    // A row in Insert state has no stored key yet, so it reports 0 as if there were no row.
    if (!m_ds.isOpen() || m_ds.currentRow() < 0 || m_ds.state() == Db::DataSet::State::Insert)
        return 0;
    return m_ds.keyValue().toInt();
}

int VendorsPageLogic::Choose() {
    if (m_vorderId == 0 || !m_ds.isOpen())
        return 0;
    if (!POSUtils::PostIfEditing(m_ds))
        return 0;
    const int vendorId = CurrentVendorId();
    if (vendorId == 0)
        return 0;
    try {
        const int changed =
            Db::Sql::exec(m_ds.database(), vn("update VOrder set vendorid=:vendorid where vorderid=:vorderid"),
                          {{vn("vendorid"), vendorId}, {vn("vorderid"), m_vorderId}});
        // Zero rows updated means no VOrder row has this vorderid any more.
        if (changed == 0) {
            Services::Prompt().error(QString(), Tr(11203, QStringLiteral("This vendor document no longer exists.")));
            return 0;
        }
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
        return 0;
    }
    // Remembered so that a later Show selects the chosen vendor again.
    m_vendorId = vendorId;
    if (const ChooseTarget& target = chooseTarget())
        target(m_vorderId, vendorId);
    return vendorId;
}

} // namespace Vendors
