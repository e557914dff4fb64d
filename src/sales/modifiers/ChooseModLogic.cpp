/*
 * Changes one line's modifier rows through the shared available and selected sets. Add and
 * FindBarcode find their modifier by moving the available set's current row. Delete works on the
 * selected set's current row. Each successful change writes at once and then rereads the selected
 * set.
 */
#include "sales/modifiers/ChooseModLogic.h"

#include "core/db/DataSet.h"
#include "core/db/Sql.h"
#include "core/orders/AddItem.h"

namespace ChooseMod {

namespace {
QString S(const char* text) { return QString::fromLatin1(text); }
} // namespace

TChooseModLogic::TChooseModLogic(Db::Database& db, Db::DataSet& available, Db::DataSet& selected, int lineId)
    : m_db(db), m_available(available), m_selected(selected), m_lineId(lineId) {}

bool TChooseModLogic::Add(int modifierId) {
    // A failed locate returns false with nothing written.
    if (modifierId <= 0 || !m_available.isOpen() || !m_available.locate(S("modifierid"), modifierId))
        return false;
    // An existing row is raised by one, for example from quantity 2 to 3.
    if (m_selected.isOpen() && m_selected.locate(S("modifierid"), modifierId)) {
        DBLogic::SetMenuModQty(m_db, m_selected.value(S("menumodid")).toInt(), m_selected.value(S("qty")).toInt() + 1);
    } else {
        // The price is the NowPrice of the available row just located.
        DBLogic::AddMenuMod(m_db, m_lineId, modifierId, 1, m_available.value(S("NowPrice")).toDouble());
    }
    Reread();
    return true;
}

bool TChooseModLogic::Delete() {
    if (!m_selected.isOpen() || m_selected.isEmpty() || m_selected.currentRow() < 0)
        return false;
    const int qty = m_selected.value(S("qty")).toInt();
    // At quantity 1 or 0 the line's rows for this modifier are deleted. At 3 the quantity drops to
    // 2.
    if (qty < 2)
        Db::Sql::exec(m_db, S("DELETE FROM MenuMod WHERE menuitemid = :menuitemid and modifierid=:modifierid"),
                      {{S("menuitemid"), m_lineId}, {S("modifierid"), m_selected.value(S("modifierid"))}});
    else
        DBLogic::SetMenuModQty(m_db, m_selected.value(S("menumodid")).toInt(), qty - 1);
    Reread();
    return true;
}

int TChooseModLogic::FindBarcode(const QString& text) {
    const QString code = text.trimmed();
    if (code.isEmpty() || !m_available.isOpen())
        return 0;
    // A miss leaves the available set where it was.
    if (!m_available.locate(S("barcode"), code))
        return 0;
    return m_available.value(S("modifierid")).toInt();
}

bool TChooseModLogic::AddByBarcode(const QString& text) {
    const int modifierId = FindBarcode(text);
    return modifierId != 0 && Add(modifierId);
}

// Reread opens the selected set when it is closed, so the next call finds it open.
void TChooseModLogic::Reread() {
    // The line's rows as written, the one worked on staying current where it is still there.
    if (m_selected.isOpen())
        m_selected.refresh();
    else
        m_selected.open();
}

} // namespace ChooseMod
