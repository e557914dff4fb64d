#pragma once
// The Gift Cards page without its widgets: the card list with its search and sort, the rules of the
// buttons, and New/Edit/Save/Delete/Choose for Order on the page's data set (the data module's
// qryGiftCards in the program, any data set on GiftCard in tests).

#include "core/db/DataSet.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace GiftCards {

struct PageButtons {
    bool newVisible = false;
    bool deleteVisible = false;
    bool chooseVisible = false;
    bool amountEditable = false;
};

class TGiftCardsLogic {
public:
    using NowFn = std::function<QDateTime()>;
    // Attaches the page's card rules to the data set, after the field rules of the shared data: a new
    // card's creation time, and an unsold card's balance following its initial amount when posted.
    // They come off the data set with the logic.
    TGiftCardsLogic(Db::DataSet& cards, NowFn now = {});

    Db::DataSet& Cards() { return m_cards; }

    // 1: opened to choose the card an order line sells (lineId); 0: keeping cards.
    int ChooseMode() const { return m_chooseMode; }
    int LineId() const { return m_lineId; }
    void SetChooseMode(int mode, int lineId = 0);

    const QString& FindText() const { return m_findText; }
    // Trimmed; false (nothing changes) for an empty text. The caller rebuilds the list.
    bool SetFindText(const QString& text);
    void ClearFindText() { m_findText.clear(); }

    // All cards, or those whose code equals the search text in lower case; ordered by sortField (one of
    // the table's columns, else "cdate") and "asc"/"desc".
    void RefreshList(const QString& sortField = {}, const QString& sortOrder = {});

    // canAddDelete: the worker's right 17.
    PageButtons Buttons(bool canAddDelete) const;

    // Each returns false with the data set's message in LastError() when refused.
    bool New();
    bool Edit();
    // Posts a row being edited or inserted. The balance follows the initial amount only while the card
    // is unsold; a sold card keeps its balance (it may be partly redeemed).
    bool Save();
    bool Delete();
    // Sells the current (unsold) card on the line: pending changes saved first.
    bool ChooseForOrder();
    const QString& LastError() const { return m_error; }

private:
    bool fail(const QString& message);
    QDateTime now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }

    Db::DataSet& m_cards;
    NowFn m_now;
    int m_chooseMode = 0;
    int m_lineId = 0;
    QString m_findText;
    QString m_sortField, m_sortOrder;
    QString m_error;
    Db::HookLink m_rules;
};

} // namespace GiftCards
