/*
 * Holds the query behind the front desk's stays list and reopens it with a status filter and a
 * search text. One statement with bound parameters covers both filters. Calculated fields add a
 * guest display name and a status text to each row. Open keeps the previously current stay current
 * when it is still in the new result. CurrentStayId reads the stayid of the current row and
 * returns 0 when there is none.
 */
#include "hotel/stay/StaysList.h"

#include "hotel/data/HotelLogic.h"

#include "core/data/FieldRules.h"

namespace Stay {

TStaysListLogic::TStaysListLogic(Db::Database& db) : qryStaysList(db, QStringLiteral("qryStaysList")) {
    // allstays=1 lists every status; otherwise only status 0 is listed. An empty search matches
    // every row; otherwise a row matches when the text occurs in the full name, the company or any
    // of its room codes. The same text is bound four times because each named parameter appears
    // once. roomcodes joins the stay's room codes with ", ".
    qryStaysList.setSql(QStringLiteral(
        "select Stay.stayid, Stay.cidate, Stay.codate, Stay.status, Client.company, Client.fname, Client.lname, "
        "(select cast(list(Room.code, ', ') as varchar(1024)) from StayRoom inner join Room "
        "on Room.roomid=StayRoom.roomid where StayRoom.stayid=Stay.stayid) as roomcodes "
        "from Stay left join Client on Client.clientid=Stay.clientid "
        "where (cast(:allstays as integer)=1 or Stay.status=0) "
        "and (cast(:search as varchar(100))='' "
        "or (coalesce(Client.fname, '') || ' ' || coalesce(Client.lname, '')) containing cast(:search1 as "
        "varchar(100)) "
        "or Client.company containing cast(:search2 as varchar(100)) "
        "or exists (select 1 from StayRoom inner join Room on Room.roomid=StayRoom.roomid "
        "where StayRoom.stayid=Stay.stayid and Room.code containing cast(:search3 as varchar(100)))) "
        "order by Stay.stayid desc"));
    qryStaysList.setReadOnly(true);
    // Calculated fields are filled per row by the calcFields hook below, not read from the
    // database.
    qryStaysList.addCalculatedField(QStringLiteral("guest"), QMetaType::fromType<QString>(), 255);
    qryStaysList.addCalculatedField(QStringLiteral("statuslabel"), QMetaType::fromType<QString>(), 50);
    Db::DataSetHooks h;
    h.calcFields = [](Db::RowRef row) {
        row.setValue(QStringLiteral("guest"), DM::ClientDisplayName(row));
        row.setValue(QStringLiteral("statuslabel"),
                     HotelLogic::StayStatusText(row.value(QStringLiteral("status")).toInt()));
    };
    // The returned link is kept for as long as this object exists.
    m_rules.push_back(qryStaysList.attachHooks(h, Db::HookLayer::Rule));
}

TStaysListLogic::~TStaysListLogic() = default;

void TStaysListLogic::Open(bool allStays, const QString& search) {
    // Taken before close, because closing drops the current row.
    const int current = CurrentStayId();
    // Trimmed and cut to 100 characters to fit the varchar(100) casts. For example, "  Smith "
    // searches for "Smith".
    const QString text = search.trimmed().left(100);
    qryStaysList.close();
    qryStaysList.setParam(QStringLiteral("allstays"), allStays ? 1 : 0);
    for (const char* p : {"search", "search1", "search2", "search3"})
        qryStaysList.setParam(QString::fromLatin1(p), text);
    qryStaysList.open();
    // If stay 57 was current and is still listed, it becomes current again. If the new filter left
    // it out, locate finds no row and the current row is whatever open left.
    if (current != 0)
        qryStaysList.locate(QStringLiteral("stayid"), current);
}

int TStaysListLogic::CurrentStayId() const {
    // Returns 0 when the query is closed or has no current row, so 0 always means "no stay".
    return qryStaysList.isOpen() && qryStaysList.currentRow() >= 0
               ? qryStaysList.value(QStringLiteral("stayid")).toInt()
               : 0;
}

} // namespace Stay
