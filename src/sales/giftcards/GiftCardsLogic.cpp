/*
 * Keeps the Gift Cards page's data work on one data set: the list query with its search and sort,
 * the button rules, and the card commands. The constructor attaches two hooks. One stamps CDATE on
 * each new record. The other copies AMOUNT into BALANCE before a post while the card has no SDATE
 * or no balance. RefreshList rebuilds the SQL from the search text and an allowed sort column,
 * reopens the data set and returns to the card that was current. New and ChooseForOrder post
 * pending changes first, and every refused command keeps the data set's message through fail.
 */
#include "sales/giftcards/GiftCardsLogic.h"

#include "core/text/Tr.h"
#include "sales/giftcards/GiftCardStore.h"

#include <QStringList>

namespace GiftCards {

namespace {
// The sort may come from the grid's stored layout: only the table's own columns are taken.
QString gcSortColumn(const QString& field) {
    // The column is pasted into the SQL text rather than bound, so only these names get through.
    // For example " Balance " becomes "balance", while "name" or anything else falls back to
    // "cdate".
    static const QStringList columns{QStringLiteral("giftcardid"), QStringLiteral("code"),    QStringLiteral("barcode"),
                                     QStringLiteral("amount"),     QStringLiteral("balance"), QStringLiteral("cdate"),
                                     QStringLiteral("sdate"),      QStringLiteral("edate"),   QStringLiteral("note"),
                                     QStringLiteral("status"),     QStringLiteral("soitemid")};
    const QString lower = field.trimmed().toLower();
    return columns.contains(lower) ? lower : QStringLiteral("cdate");
}
} // namespace

TGiftCardsLogic::TGiftCardsLogic(Db::DataSet& cards, NowFn now) : m_cards(cards), m_now(std::move(now)) {
    Db::DataSetHooks rules;
    // now() uses the injected clock when one was given, so tests get a fixed creation time.
    rules.newRecord = [this](Db::DataSet& ds) { ds.setValue(QStringLiteral("CDATE"), this->now()); };
    // Every post, whatever starts it (Save, or moving to another row): an unsold card's balance is its
    // initial amount; a sold card's balance is only ever changed by sales and redemptions.
    rules.beforePost = [](Db::DataSet& ds) {
        // Suppose an unsold card's amount is edited from 50 to 75: the balance becomes 75. A sold
        // card with balance 20 keeps 20 when only its note changes. A refused setValue hands the
        // data set's error back as the hook's result.
        if (ds.isNull(QStringLiteral("SDATE")) || ds.isNull(QStringLiteral("BALANCE")))
            if (!ds.setValue(QStringLiteral("BALANCE"), ds.value(QStringLiteral("AMOUNT"))))
                return ds.lastError();
        return QString();
    };
    // The returned link is held for the object's lifetime; it is what ties the hooks to this
    // logic.
    m_rules = m_cards.attachHooks(std::move(rules));
}

void TGiftCardsLogic::SetChooseMode(int mode, int lineId) {
    m_chooseMode = mode;
    // Any mode other than 1 zeroes the line, so LineId reads 0 whenever the page is not choosing.
    m_lineId = mode == 1 ? lineId : 0;
}

bool TGiftCardsLogic::SetFindText(const QString& text) {
    const QString trimmed = text.trimmed();
    // Whitespace-only text also lands here, and the previous search text is kept.
    if (trimmed.isEmpty())
        return false;
    m_findText = trimmed;
    return true;
}

void TGiftCardsLogic::RefreshList(const QString& sortField, const QString& sortOrder) {
    // Stored so that New can reopen a closed list with the same sort.
    m_sortField = sortField;
    m_sortOrder = sortOrder;
    const QString column = gcSortColumn(sortField);
    // The text "DESC " gives desc; an empty text or any other value gives asc.
    const QString order = sortOrder.trimmed().compare(QStringLiteral("desc"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("desc")
                              : QStringLiteral("asc");
    QString sql = QStringLiteral("select * from GiftCard");
    if (!m_findText.isEmpty())
        sql += QStringLiteral(" where lower(code) = lower(cast(:findtext as varchar(50)))");
    sql += QStringLiteral(" order by ") + column + QLatin1Char(' ') + order;
    // The key is taken before close, since closing loses the current row. It is invalid when the
    // list was not open, and then no row is looked up afterwards.
    const QVariant key = m_cards.isOpen() ? m_cards.keyValue() : QVariant();
    m_cards.close();
    m_cards.setSql(sql);
    if (!m_findText.isEmpty())
        m_cards.setParam(QStringLiteral("findtext"), m_findText);
    m_cards.open();
    if (key.isValid())
        m_cards.locateKey(key);
}

PageButtons TGiftCardsLogic::Buttons(bool canAddDelete) const {
    PageButtons b;
    b.newVisible = canAddDelete;
    b.deleteVisible = canAddDelete;
    const bool hasRow = m_cards.isOpen() && m_cards.currentRow() >= 0;
    // With no row, unsold is true. For example, a closed data set gives an editable amount but a
    // hidden Choose button.
    const bool unsold = !hasRow || m_cards.isNull(QStringLiteral("SDATE"));
    // A row still being inserted cannot be chosen until it has been saved.
    b.chooseVisible = m_chooseMode == 1 && hasRow && unsold && m_cards.state() != Db::DataSet::State::Insert;
    b.amountEditable = unsold;
    return b;
}

bool TGiftCardsLogic::fail(const QString& message) {
    m_error = message;
    return false;
}

bool TGiftCardsLogic::New() {
    // If posting the pending edit is refused, no new row is started and its error stays in
    // LastError.
    if (!Save())
        return false;
    // Covers New before any list was loaded; the list is opened with the last sort.
    if (!m_cards.isOpen())
        RefreshList(m_sortField, m_sortOrder);
    // fail runs only when insert returns false, and it returns false itself.
    return m_cards.insert() || fail(m_cards.lastError());
}

bool TGiftCardsLogic::Edit() {
    // A row already in edit or insert counts as success, so each keystroke can call this.
    if (m_cards.isEditing())
        return true;
    return m_cards.edit() || fail(m_cards.lastError());
}

bool TGiftCardsLogic::Save() {
    if (!m_cards.isEditing())
        return true;
    return m_cards.post() || fail(m_cards.lastError());
}

bool TGiftCardsLogic::Delete() {
    // Having nothing to delete counts as success.
    if (!m_cards.isOpen() || m_cards.currentRow() < 0)
        return true;
    return m_cards.remove() || fail(m_cards.lastError());
}

bool TGiftCardsLogic::ChooseForOrder() {
    if (m_chooseMode != 1 || m_cards.currentRow() < 0)
        return false;
    // Posts first, so the sale is made on the card as saved.
    if (!Save())
        return false;
    const int cardId = m_cards.keyValue().toInt();
    // Any refusal from SellGiftCard is reported as the card having been sold already.
    if (!SellGiftCard(m_cards.database(), cardId, m_lineId, now()))
        return fail(Tr(6200, QStringLiteral("This gift card has been sold already.")));
    // Reloads so the row shows what the sale wrote, then goes back to the same card.
    m_cards.refresh();
    m_cards.locateKey(cardId);
    return true;
}

} // namespace GiftCards
