/*
 * Test doubles for the order code's service hooks. Four of them register through a Services setter
 * in their constructor, which hands back the previous object, and restore it in their destructor.
 * Nested instances must therefore end in reverse order, as locals do. ScopedFakeStock does the
 * same with the stock engine factory. The fakes record calls in public lists or counters and
 * answer from public fields that a test sets before acting, so the test can read afterwards what
 * the code under test asked or did.
 */
#pragma once
// Fakes of the order screen, the order prompts, the stock engine and the customer display for the
// order operations' tests. Each installs itself for its lifetime and puts the previous one back.

#include "core/db/Database.h"
#include "core/db/Sql.h"
#include "core/services/OrderPosting.h"
#include "core/services/OrderPrompts.h"
#include "core/services/OrderScreen.h"
#include "core/services/PoleDisplay.h"
#include "core/services/StockEngine.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace TestSupport {

class FakeOrderScreen : public Services::IOrderScreen {
public:
    explicit FakeOrderScreen(Db::Database* db = nullptr) : m_db(db) { m_previous = Services::SetOrderScreen(this); }
    ~FakeOrderScreen() override { Services::SetOrderScreen(m_previous); }

    // These are the answers for the getters: a test sets them, and the matching setters called by
    // the code overwrite them.
    int orderId = 0, kind = 1, orderTypeId = 0, tableId = 0;
    bool addEnabled = true, removeVisible = true, canChange = true, closed = false, shown = true, tablesFocus = false;
    // These count the calls to MakeNewOrder, UpdateButtons, CalcTotal, ShowFlaggedOrders and
    // ScrollToLastLine.
    int madeOrders = 0, updateButtons = 0, calcTotals = 0, flagged = 0, scrolls = 0;
    QList<int> orderTypesSet;

    int OrderId() const override { return orderId; }
    void SetOrderId(int id) override { orderId = id; }
    int OrderKind() const override { return kind; }
    void SetOrderKind(int k) override { kind = k; }
    int OrderTypeId() const override { return orderTypeId; }
    void SetOrderType(int id) override {
        // Every id passed is kept, repeats included, so a test can check the sequence and not only
        // the last type.
        orderTypesSet << id;
        orderTypeId = id;
    }
    int TableId() const override { return tableId; }
    void SetTableId(int id) override { tableId = id; }
    bool AddToOrderEnabled() const override { return addEnabled; }
    bool RemoveItemVisible() const override { return removeVisible; }
    bool CanChangeItems() const override { return canChange; }
    bool OrderIsClosed() const override { return closed; }
    bool IsShown() const override { return shown; }
    bool TablesBoxHasFocus() const override { return tablesFocus; }
    // Inserts an open document of the current kind numbered 1000 + n, as the order screen does.
    void MakeNewOrder(int) override {
        // The call is counted even without a database, and then orderId is left as it was.
        ++madeOrders;
        // The counter is raised first, so the first order is numbered 1001 and the second 1002.
        // ordertype is the current kind, and the returned id becomes orderId.
        if (m_db)
            orderId = Db::Sql::insertReturning(*m_db,
                                               QStringLiteral("insert into SOrder (orderno, ordertype, status, "
                                                              "partscount, istaxfree) values (?, ?, 0, 1, '0') "
                                                              "returning orderid"),
                                               {1000 + madeOrders, kind}, QStringLiteral("ORDERID"))
                          .toInt();
    }
    void GetOrder() override {}
    void UpdateButtons() override { ++updateButtons; }
    void CalcTotal() override { ++calcTotals; }
    void ShowFlaggedOrders() override { ++flagged; }
    void FocusTablesBox() override {}
    void ScrollToLastLine() override { ++scrolls; }

private:
    Db::Database* m_db;
    Services::IOrderScreen* m_previous = nullptr;
};

class FakeOrderPrompts : public Services::IOrderPrompts {
public:
    FakeOrderPrompts() { m_previous = Services::SetOrderPrompts(this); }
    ~FakeOrderPrompts() override { Services::SetOrderPrompts(m_previous); }

    // Preset answers are returned as they are. Each stays empty unless the test fills it, and the
    // same value answers every call.
    std::optional<double> qty;
    std::optional<QString> serial;
    std::optional<QDateTime> expiry;
    std::optional<double> price;
    std::optional<QString> note;
    std::optional<int> worker;
    QStringList asked; // "qty", "serial:<item>:<type>", "expiry:<item>:<type>", "price:<line>:<unit>", "note", ...
    QStringList informations, errors;
    QList<std::pair<int, int>> modifierChoosers, giftCardChoosers; // (order, line)
    QList<std::pair<int, int>> workerChoosers; // (mode, preselected)
    // This optional hook runs after ChooseGiftCard is recorded, so the test can act as the chooser
    // for that line.
    std::function<void(int orderId, int lineId)> onGiftCard;

    std::optional<double> AskItemQty() override {
        asked << QStringLiteral("qty");
        return qty;
    }
    std::optional<QString> AskSerialNumber(int item, int type) override {
        asked << QStringLiteral("serial:%1:%2").arg(item).arg(type);
        return serial;
    }
    std::optional<QDateTime> AskExpirationDate(int item, int type) override {
        asked << QStringLiteral("expiry:%1:%2").arg(item).arg(type);
        return expiry;
    }
    std::optional<double> AskPrice(double linePrice, double unitPrice) override {
        // Numbers use QString::arg's default formatting: AskPrice(2.5, 1.0) records "price:2.5:1".
        asked << QStringLiteral("price:%1:%2").arg(linePrice).arg(unitPrice);
        return price;
    }
    std::optional<QString> AskNote(const QString& old) override {
        // The old text follows the prefix, so asked holds "note:" plus the previous note.
        asked << QStringLiteral("note:") + old;
        return note;
    }
    void ChooseModifiers(int orderId, int lineId) override { modifierChoosers << std::make_pair(orderId, lineId); }
    std::optional<int> ChooseWorker(int mode, int preselected) override {
        workerChoosers << std::make_pair(mode, preselected);
        return worker;
    }
    void ChooseGiftCard(int orderId, int lineId) override {
        giftCardChoosers << std::make_pair(orderId, lineId);
        if (onGiftCard)
            onGiftCard(orderId, lineId);
    }
    void Information(const QString& text) override { informations << text; }
    void Error(const QString& text) override { errors << text; }

private:
    Services::IOrderPrompts* m_previous = nullptr;
};

// A stock engine answering on-hand quantities from a table (0 for other items).
class FakeStockEngine : public Services::IStockEngine {
public:
    // Keeps a pointer, not a copy: answers follow later changes to the hash, which must outlive
    // the engine.
    explicit FakeStockEngine(const QHash<int, double>* onHand) : m_onHand(onHand) {}
    bool available() const override { return true; }
    // Accepts every inventory change without recording it and returns 0.
    double AddInvChange(int, int, double, int, double, const QString&, const QDateTime&) override { return 0; }
    // QHash::value gives 0.0 for an item that is not in the table.
    double OnHandQty(int itemId) override { return m_onHand->value(itemId); }

private:
    const QHash<int, double>* m_onHand;
};

class ScopedFakeStock {
public:
    ScopedFakeStock() : m_previous(Services::StockEngineMaker()) {
        // The lambda captures this, so every engine made while installed reads this object's
        // onHand, and no engine may be used after the scope ends.
        Services::StockEngineMaker() = [this](Db::Database&) -> std::unique_ptr<Services::IStockEngine> {
            return std::make_unique<FakeStockEngine>(&onHand);
        };
    }
    ~ScopedFakeStock() { Services::StockEngineMaker() = m_previous; }
    QHash<int, double> onHand;

private:
    Services::StockEngineFactory m_previous;
};

class RecordingPole : public Services::IPoleDisplay {
public:
    RecordingPole() { m_previous = Services::SetPoleDisplay(this); }
    ~RecordingPole() override { Services::SetPoleDisplay(m_previous); }
    QList<std::pair<QString, Services::PoleTags>> events;
    // Keeps each event name with its tags, in call order.
    void ShowPoleMessage(const QString& event, const Services::PoleTags& tags) override {
        events << std::make_pair(event, tags);
    }

private:
    Services::IPoleDisplay* m_previous = nullptr;
};

// Stock reversal and account moves that record their calls and can be told to fail.
class FakeOrderPosting : public Services::IOrderPosting {
public:
    FakeOrderPosting() { m_previous = Services::SetOrderPosting(this); }
    ~FakeOrderPosting() override { Services::SetOrderPosting(m_previous); }
    // When set, ReverseOrderInventory throws before recording, so reversed keeps only the calls
    // that succeeded.
    bool failReversal = false;
    QList<int> reversed;
    QList<std::pair<int, int>> accountMoves;
    void ReverseOrderInventory(Db::Database&, int orderId) override {
        if (failReversal)
            throw std::runtime_error("stock reversal failed");
        reversed << orderId;
    }
    // Records (order, move type) pairs and never fails.
    void DeleteClientAccountMoves(Db::Database&, int orderId, int moveType) override {
        accountMoves << std::make_pair(orderId, moveType);
    }

private:
    Services::IOrderPosting* m_previous = nullptr;
};

} // namespace TestSupport
