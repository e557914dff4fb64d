#pragma once
// The front desk's list of stays, from which a stay is opened (to check it out, print its folio) or a
// new one started: checked-in stays by default, every stay on request, narrowed by a search over the
// guest's name and the room codes (the text always a bound parameter).

#include "core/db/DataSet.h"

#include <vector>

namespace Stay {

class TStaysListLogic {
public:
    explicit TStaysListLogic(Db::Database& db);
    ~TStaysListLogic();

    // Reads the list again; the current stay stays current when it is still listed.
    void Open(bool allStays, const QString& search);
    // The current row's stay, 0 when there is none.
    int CurrentStayId() const;

    // stayid, guest, roomcodes, cidate, codate, status, statuslabel; newest first.
    Db::DataSet qryStaysList;

private:
    std::vector<Db::HookLink> m_rules;
};

} // namespace Stay
