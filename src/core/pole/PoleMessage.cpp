/*
 * Turns a sale event into customer-display output. ShowPoleMessage reads the settings and, when
 * either output is on and the data module's connection is open, loads the event's PoleEvent row
 * and its PoleMsg rows, builds a PoleOutput and hands both to ShowPoleEvent. ShowPoleEvent opens
 * and claims the display, shows each message row with its tags filled by FillPoleText (or
 * PoleDefaultText when the event has no rows) on the display and the flagged panel, then releases
 * the display. The display comes from a process-wide source function that SetLineDisplaySource
 * swaps.
 */
#include "core/pole/PoleMessage.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "core/text/FastStrings.h"
#include "core/text/ShortDate.h"

#include <QLocale>

namespace {
namespace polemessage_detail {

// Built on first call and shared by every caller; SetLineDisplaySource moves a new function into
// it.
POSUtils::LineDisplaySource& Source() {
    static POSUtils::LineDisplaySource source;
    return source;
}

Services::NullPOSLineDisplay& NullDisplay() {
    static Services::NullPOSLineDisplay display;
    return display;
}

// Tag names match case-insensitively and the first matching pair wins, so "<ItemPrice>" is found
// for "<itemprice>"; a missing tag gives an empty text.
QString TagValue(const Services::PoleTags& tags, const QString& name) {
    for (const auto& [tag, value] : tags)
        if (tag.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QString();
}

void Put(QString& text, const QString& tag, const QString& value) {
    FastStrings1::ReplaceAllInPlace(text, tag, value, false);
}

} // namespace polemessage_detail
} // namespace

namespace POSUtils {

namespace pd = polemessage_detail;

PoleEventRows LoadPoleEvent(Db::Database& db, const QString& code) {
    PoleEventRows rows;
    QSqlQuery ev =
        Db::Sql::select(db, QStringLiteral("select poleeventid, useevent from PoleEvent where code = ?"), {code});
    if (!ev.next())
        return rows;
    rows.Found = true;
    // Compared as text, so anything but "1" (a null included) leaves the event unused.
    rows.Used = Db::FieldValue(ev, 1).toString() == QLatin1String("1");
    const QVariant id = Db::FieldValue(ev, 0);
    QSqlQuery msg = Db::Sql::select(db,
                                    QStringLiteral("select ptext, cursorrow, cursorcolumn, blink from PoleMsg "
                                                   "where poleeventid = ? order by polemsgid"),
                                    {id});
    while (msg.next()) {
        PoleMsgRow row;
        const QVariant text = Db::FieldValue(msg, 0);
        // A null ptext becomes an empty text rather than a null string.
        row.Text = text.isNull() ? QString() : text.toString();
        row.CursorRow = Db::FieldValue(msg, 1);
        row.CursorColumn = Db::FieldValue(msg, 2);
        row.Blink = Db::FieldValue(msg, 3).toString() == QLatin1String("1");
        rows.Messages.append(row);
    }
    return rows;
}

QString PoleGreeting(const QTime& time) {
    // The bounds are strict at five: exactly 05:00 gives "Good evening!", 12:00 gives "Good
    // afternoon!" and 18:00 gives "Good evening!".
    static const QTime five(5, 0), noon(12, 0), six(18, 0);
    if (time > five && time < noon)
        return QStringLiteral("Good morning!");
    if (time >= noon && time < six)
        return QStringLiteral("Good afternoon!");
    return QStringLiteral("Good evening!");
}

QString PoleDefaultText(const QString& event, const Services::PoleTags& tags) {
    const SalesState& s = Sales();
    const QChar blank(u' ');
    if (event == QLatin1String("OnNewOrder"))
        return QStringLiteral("Welcome");
    if (event == QLatin1String("OnPrintBill") || event == QLatin1String("OnShowPaymentWindow"))
        return FormatMoney(s.OrderTotal);
    if (event == QLatin1String("OnAddPayment"))
        return FormatMoney(s.LastPaid) + blank + FormatMoney(s.LastChange) + blank + FormatMoney(s.RemainingDue);
    if (event == QLatin1String("OnClosePaymentWindow"))
        return FormatMoney(s.OrderTotal) + blank + FormatMoney(s.PaidTotal) + blank + FormatMoney(s.ChangeTotal);
    if (event == QLatin1String("OnAddItemToOrder"))
        return pd::TagValue(tags, QStringLiteral("<itemprice>")) + blank +
               pd::TagValue(tags, QStringLiteral("<itemname>"));
    return QString();
}

QString FillPoleText(const QString& ptext, const Services::PoleTags& tags, const QDateTime& now) {
    const SalesState& s = Sales();
    QString text = ptext;
    // Replacement runs as date and time, the amount tags, the event's own tags, then the greeting;
    // text a value brings in is touched only by the steps after it.
    pd::Put(text, QStringLiteral("<date>"), DateText::ShortDate(now.date()));
    pd::Put(text, QStringLiteral("<time>"), QLocale().toString(now.time(), QLocale::LongFormat));
    // Tags end in ">", so "<total>" never matches inside "<totalpaid>" and the order below is safe.
    pd::Put(text, QStringLiteral("<total>"), FormatMoney(s.OrderTotal));
    pd::Put(text, QStringLiteral("<totalpaid>"), FormatMoney(s.PaidTotal));
    pd::Put(text, QStringLiteral("<totalchange>"), FormatMoney(s.ChangeTotal));
    pd::Put(text, QStringLiteral("<totalnet>"), FormatMoney(s.NetTotal));
    pd::Put(text, QStringLiteral("<paid>"), FormatMoney(s.LastPaid));
    pd::Put(text, QStringLiteral("<change>"), FormatMoney(s.LastChange));
    pd::Put(text, QStringLiteral("<net>"), FormatMoney(s.LastNet));
    pd::Put(text, QStringLiteral("<amountdue>"), FormatMoney(s.RemainingDue));
    for (const auto& [tag, value] : tags)
        pd::Put(text, tag, value);
    pd::Put(text, QStringLiteral("<greeting>"), PoleGreeting(now.time()));
    return text;
}

void ShowPoleEvent(const QString& event, const PoleEventRows& rows, const Services::PoleTags& tags,
                   const PoleOutput& out, const QDateTime& now) {
    // With neither output on, the rows are not even looked at.
    if (!out.UsePole && !out.OnFlagged)
        return;
    if (!rows.Found || !rows.Used)
        return;
    // With UsePole the display is never null: a missing source result gets the null display, which
    // never opens, so the Open check below ends the event.
    Services::IPOSLineDisplay* display = out.UsePole ? (out.Display ? out.Display : &pd::NullDisplay()) : nullptr;
    Services::IOrderScreen* screen = out.OnFlagged ? out.Screen : nullptr;
    if (display) {
        display->Configure(out.ConMethod, out.DeviceName, out.Port, out.CommandGroup);
        // A failed Open or Claim returns before anything is shown, so the flagged panel stays
        // untouched as well.
        if (!display->Open() || !display->Claim())
            return;
        // Cleared before writing so the previous event's text does not remain.
        display->ClearText();
    }
    if (rows.Messages.isEmpty()) {
        const QString text = PoleDefaultText(event, tags);
        if (display)
            display->DisplayText(text, false);
        if (screen)
            screen->SetFlaggedPanelText(text);
    } else {
        for (const PoleMsgRow& row : rows.Messages) {
            const QString text = FillPoleText(row.Text, tags, now);
            if (display) {
                // Positioned only when both cursor values are present; otherwise the text goes at
                // the cursor.
                if (row.CursorRow.isNull() || row.CursorColumn.isNull() || !row.CursorRow.isValid() ||
                    !row.CursorColumn.isValid())
                    display->DisplayText(text, row.Blink);
                else
                    display->DisplayTextAt(row.CursorRow.toInt(), row.CursorColumn.toInt(), text, row.Blink);
            }
            // The panel is given each row's text in turn.
            if (screen)
                screen->SetFlaggedPanelText(text);
        }
    }
    // Reached only after a successful Open and Claim.
    if (display)
        display->Release();
}

LineDisplaySource SetLineDisplaySource(LineDisplaySource source) {
    // The caller can restore the earlier source by passing the returned one back.
    LineDisplaySource previous = std::move(pd::Source());
    pd::Source() = std::move(source);
    return previous;
}

void PoleMessages::ShowPoleMessage(const QString& event, const Services::PoleTags& tags) {
    const ProgramSettings& s = Settings();
    if (!s.UsePole && !s.PoleOnFlagged)
        return;
    // Without a data module or with a closed connection the event is silent.
    if (!HasDataModule() || !frmDM().co().isOpen())
        return;
    const PoleEventRows rows = LoadPoleEvent(frmDM().co(), event);
    PoleOutput out;
    out.UsePole = s.UsePole;
    out.OnFlagged = s.PoleOnFlagged;
    out.ConMethod = s.PoleConMethod;
    out.DeviceName = s.PoleLDN;
    out.Port = s.PoleCOMPort;
    out.CommandGroup = s.PoleCommandGroup;
    // The source is asked once per event and only with UsePole; its nullptr leads to the null
    // display.
    out.Display = s.UsePole && pd::Source() ? pd::Source()() : nullptr;
    out.Screen = &Services::OrderScreen();
    ShowPoleEvent(event, rows, tags, out, QDateTime::currentDateTime());
}

} // namespace POSUtils
