// The line dialogs on a template database with the real stock engine, driven offscreen by keyboard and
// buttons: quantity, price, note, serial number, expiry date, the refund of a line with its line
// chooser, and a serial number that goes out, comes back by a refund and goes out again.

#include "backoffice/inventory/InvChange.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/money/MoneySettings.h"
#include "core/orders/OrderLines.h"
#include "core/posting/OrderPosting.h"
#include "core/services/OrderPrompts.h"
#include "core/services/StockEngine.h"
#include "core/state/Flavour.h"
#include "sales/linedialogs/AskExpDate.h"
#include "sales/linedialogs/AskForPrice.h"
#include "sales/linedialogs/AskSerialN.h"
#include "sales/linedialogs/ChooseItemQty.h"
#include "sales/linedialogs/ChooseMenuItem.h"
#include "sales/linedialogs/LineOrderPrompts.h"
#include "sales/linedialogs/MenuItemNote.h"
#include "sales/linedialogs/RefundItem.h"
#include "support/RecordingPrompt.h"
#include "support/SalesTill.h"
#include "support/Screenshots.h"
#include "support/ShopFixture.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace TestSupport;

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

// Runs what on the next modal dialog of class T once it is shown (its exec is running then).
template <class T> void OnModal(std::function<void(T*)> what) {
    QTimer::singleShot(0, [what] {
        T* modal = nullptr;
        QTRY_VERIFY((modal = qobject_cast<T*>(QApplication::activeModalWidget())) != nullptr);
        what(modal);
        // A failed check leaves the dialog open: close it so that the test ends.
        if (QTest::currentTestFailed() && modal->isVisible())
            modal->hide();
    });
}

// The program's prompts as start-up wires them for these asks: the line dialogs over a null inner.
struct LinePrompts {
    Services::NullOrderPrompts inner;
    LineDialogs::LineOrderPrompts prompts{inner};
    Services::IOrderPrompts* previous = Services::SetOrderPrompts(&prompts);
    ~LinePrompts() { Services::SetOrderPrompts(previous); }
};

} // namespace

class TestLineDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<SalesTill> m_till;
    std::unique_ptr<POSUtils::ScopedMoneySettings> m_money;
    std::unique_ptr<DataModule> m_dm;
    std::unique_ptr<ScopedDataModule> m_dmScope;
    std::unique_ptr<Shop> m_shop;
    std::unique_ptr<LinePrompts> m_prompts;

    Db::Database& db() { return m_till->db(); }
    QVariant col(const char* column, int lineId) {
        return Db::Sql::value(db(), S("select ") + S(column) + S(" from MenuItem where menuitemid=?"), {lineId});
    }
    double price(int lineId) { return Db::DecimalValue(col("price", lineId)); }
    // A stocked item, serialized or with an expiry date as asked.
    int stockItem(double unitPrice, bool serialized = false, bool hasExpDate = false) {
        const int item = m_shop->item(true, true, unitPrice);
        Db::Sql::exec(db(), S("update Item set serialized=?, hasexpdate=? where itemid=?"),
                      {serialized ? S("1") : S("0"), hasExpDate ? S("1") : S("0"), item});
        return item;
    }
    std::unique_ptr<Services::IStockEngine> engine() { return Services::StockEngineMaker()(db()); }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        Inventory::InstallStockEngine();
    }
    void init() {
        m_till = std::make_unique<SalesTill>();
        QVERIFY2(m_till->ok(), qPrintable(m_till->error()));
        POSUtils::LogOn().StockLocationId = 1;
        m_money = std::make_unique<POSUtils::ScopedMoneySettings>(POSUtils::MoneySettings());
        m_dm = std::make_unique<DataModule>();
        QVERIFY(m_dm->Connect(Db::ParseLocation(m_till->path())));
        m_dmScope = std::make_unique<ScopedDataModule>(*m_dm);
        m_shop = std::make_unique<Shop>(db());
        m_prompts = std::make_unique<LinePrompts>();
    }
    void cleanup() {
        m_prompts.reset();
        m_shop.reset();
        m_dmScope.reset();
        m_dm.reset();
        m_money.reset();
        m_till.reset();
    }

    // Item entry asks the quantity only with ShowChooseItemQty; the dialog cannot be left without a
    // quantity above 0, whatever closes it.
    void quantity() {
        QCOMPARE(POSUtils::AskItemQty(), 1.0); // off: no dialog at all
        m_till->prefs->ShowChooseItemQty = true;
        m_till->prefs->ClearItemQty = true;
        m_till->applyPrefs();
        OnModal<TfrmChooseItemQty>([](TfrmChooseItemQty* window) {
            QVERIFY(window->edtQty->text().isEmpty());
            QCOMPARE(window->focusWidget(), window->edtQty);
            QVERIFY(window->btnChooseQty->isHidden()); // no touch screen
            window->btnOK->click();
            QTest::keyClick(window, Qt::Key_Escape);
            QVERIFY(window->isVisible());
            for (const char* refused : {"0", "0.0", "."}) {
                window->edtQty->setText(S(refused));
                window->btnOK->click();
                QVERIFY2(window->isVisible(), refused);
            }
            window->edtQty->clear();
            QTest::keyClicks(window->edtQty, S("2x.5.-"));
            QCOMPARE(window->edtQty->text(), S("2.5"));
            SaveScreenshot(window, S("choose-item-qty"));
            QTest::keyClick(window->edtQty, Qt::Key_Return);
        });
        QCOMPARE(POSUtils::AskItemQty(), 2.5);
        // Left by Cancel with a quantity in the box: not confirmed, the item comes once.
        m_till->prefs->ClearItemQty = false;
        m_till->applyPrefs();
        OnModal<TfrmChooseItemQty>([](TfrmChooseItemQty* window) {
            QCOMPARE(window->edtQty->text(), S("1"));
            QTest::keyClicks(window->edtQty, S("7"));
            window->btnCancel->click();
        });
        QCOMPARE(POSUtils::AskItemQty(), 1.0);
    }

    void price() {
        RecordingPrompt prompt;
        const int item = stockItem(4.99);
        const int order = m_shop->order();
        const int free = m_shop->line(order, item, 1, 0);
        const int priced = m_shop->line(order, item, 1, 3.5);
        // A line priced 0 opens empty; OK on the empty box sets 0.
        OnModal<TfrmAskForPrice>([](TfrmAskForPrice* window) {
            QVERIFY(window->edtPrice->text().isEmpty());
            QCOMPARE(window->focusWidget(), window->edtPrice);
            window->btnOK->click();
        });
        QVERIFY(POSUtils::AskForPrice(db(), free));
        QCOMPARE(price(free), 0.0);
        // Typed over the shown price; "-" only where negative prices are allowed.
        OnModal<TfrmAskForPrice>([](TfrmAskForPrice* window) {
            QCOMPARE(window->edtPrice->text(), S("3.50"));
            window->edtPrice->selectAll();
            QTest::keyClicks(window->edtPrice, S("-12a.7.5"));
            QCOMPARE(window->edtPrice->text(), S("12.75"));
            window->btnOK->click();
        });
        QVERIFY(POSUtils::AskForPrice(db(), priced));
        QCOMPARE(price(priced), 12.75);
        m_till->prefs->CPAllowNegativePrices = true;
        m_till->applyPrefs();
        OnModal<TfrmAskForPrice>([](TfrmAskForPrice* window) {
            window->edtPrice->clear();
            QTest::keyClicks(window->edtPrice, S("-2"));
            // Pasted text the keys would refuse: said, and the dialog stays.
            const QString typed = window->edtPrice->text();
            window->edtPrice->setText(S("1-2"));
            window->btnOK->click();
            QVERIFY(window->isVisible());
            window->edtPrice->setText(typed);
            window->btnOK->click();
        });
        QVERIFY(POSUtils::AskForPrice(db(), priced));
        QCOMPARE(price(priced), -2.0);
        QCOMPARE(prompt.errors.size(), 1);
        OnModal<TfrmAskForPrice>([](TfrmAskForPrice* window) {
            window->edtPrice->setText(S("99"));
            window->btnCancel->click();
        });
        QVERIFY(!POSUtils::AskForPrice(db(), priced));
        QCOMPARE(price(priced), -2.0);
    }

    // A weight barcode scanned into the box becomes weight times the unit price, truncated; only with
    // the barcode reader on.
    void priceFromWeightBarcode() {
        m_till->prefs->BarcodeHasCheckDigit = true;
        m_till->prefs->BarcodeDigitsAfterDecimal = 3;
        for (const bool reader : {true, false}) {
            m_till->prefs->UseBarcodeReader = reader;
            m_till->applyPrefs();
            TfrmAskForPrice window(1.0, 4.99);
            window.show();
            window.edtPrice->clear();
            QTest::keyClicks(window.edtPrice, S("2012345012345"));
            QCOMPARE(window.edtPrice->text(), reader ? S("6.15") : S("2012345012345"));
        }
    }

    void note() {
        const int item = stockItem(2);
        const int line = m_shop->line(m_shop->order(), item, 1, 2);
        Db::Sql::exec(db(), S("update MenuItem set notes=? where menuitemid=?"), {S("no ice\r\n"), line});
        OnModal<TfrmMenuItemNote>([](TfrmMenuItemNote* window) {
            QCOMPARE(window->memNote->toPlainText(), S("no ice"));
            QTest::keyClick(window->memNote, Qt::Key_Return);
            QTest::keyClicks(window->memNote, S("lemon"));
            window->btnOK->click();
        });
        QVERIFY(POSUtils::EditMenuItemNote(db(), line));
        QCOMPARE(col("notes", line).toString(), S("no ice\r\nlemon\r\n"));
        OnModal<TfrmMenuItemNote>([](TfrmMenuItemNote* window) {
            window->memNote->clear();
            window->btnCancel->click();
        });
        QVERIFY(!POSUtils::EditMenuItemNote(db(), line));
        QCOMPARE(col("notes", line).toString(), S("no ice\r\nlemon\r\n"));
    }

    // The number is trimmed for the check and the answer; an unknown one is said and the dialog stays.
    void serialNumber() {
        RecordingPrompt prompt;
        const int item = stockItem(100, true);
        engine()->AddInvChange(item, 3, 1, 0, 50, S("SN-1"), QDateTime());
        OnModal<TfrmAskSerialN>([&prompt](TfrmAskSerialN* window) {
            QCOMPARE(window->windowTitle(), S("Enter Serial Number"));
            QCOMPARE(window->focusWidget(), window->edtSerialN);
            QTest::keyClicks(window->edtSerialN, S("   "));
            window->btnOK->click(); // blank: nothing happens
            QVERIFY(prompt.errors.isEmpty());
            QTest::keyClicks(window->edtSerialN, S("SN-9"));
            window->btnOK->click();
            QCOMPARE(prompt.errors, QStringList{S("Item with this serial number not found.")});
            QVERIFY(window->isVisible());
            window->edtSerialN->clear();
            QTest::keyClicks(window->edtSerialN, S("  SN-1 "));
            SaveScreenshot(window, S("ask-serial-number"));
            QTest::keyClick(window->edtSerialN, Qt::Key_Return);
        });
        QCOMPARE(Services::OrderPrompts().AskSerialNumber(item, 8), std::optional<QString>(S("SN-1")));
        OnModal<TfrmAskSerialN>([](TfrmAskSerialN* window) { window->btnCancel->click(); });
        QVERIFY(!Services::OrderPrompts().AskSerialNumber(item, 8));
    }

    // No date before today; the value is the date with the time's seconds; a date without stock is
    // refused for a sale and taken for a refund.
    void expiryDate() {
        RecordingPrompt prompt;
        const int item = stockItem(3, false, true);
        const QDate today = QDate::currentDate();
        const QDateTime stocked(today.addDays(10), QTime(0, 0));
        engine()->AddInvChange(item, 3, 5, 0, 1, QString(), stocked);
        OnModal<TfrmAskExpDate>([&](TfrmAskExpDate* window) {
            QCOMPARE(window->dtpDate->date(), today);
            QCOMPARE(window->dtpDate->minimumDate(), today);
            window->dtpDate->setDate(today.addDays(-3));
            QCOMPARE(window->dtpDate->date(), today);
            QCOMPARE(window->dtpTime->time(), QTime(0, 0));
            window->dtpDate->setDate(today.addDays(11));
            window->btnOK->click();
            QCOMPARE(prompt.errors, QStringList{S("Item with this expiration date not found.")});
            QVERIFY(window->isVisible());
            window->dtpDate->setDate(today.addDays(10));
            window->btnOK->click();
        });
        const std::optional<QDateTime> sold = Services::OrderPrompts().AskExpirationDate(item, 8);
        QCOMPARE(sold, std::optional<QDateTime>(stocked));
        OnModal<TfrmAskExpDate>([&](TfrmAskExpDate* window) {
            window->dtpDate->setDate(today.addDays(30));
            window->dtpTime->setTime(QTime(13, 45, 30, 999));
            window->btnOK->click();
        });
        const std::optional<QDateTime> returned = Services::OrderPrompts().AskExpirationDate(item, 4);
        QCOMPARE(returned, std::optional<QDateTime>(QDateTime(today.addDays(30), QTime(13, 45, 30))));
        QCOMPARE(returned->time().msec(), 0);
    }

    // The chooser of the refund: the order's lines of the item but the refunded one; empty or
    // cancelled leaves the price alone.
    void chooseLine() {
        const int item = stockItem(7);
        const int other = stockItem(8);
        const int order = m_shop->order();
        const int first = m_shop->line(order, item, 1, 7);
        m_shop->line(order, other, 1, 8);
        const int second = m_shop->line(order, item, 2, 6.5);
        double price = 5;
        QCOMPARE(ChooseMenuItem::ChooseMenuItem(db(), m_shop->order(), item, 0, price), 0);
        QCOMPARE(price, 5.0);
        OnModal<TfrmChooseMenuItem>([](TfrmChooseMenuItem* window) { window->btnCancel->click(); });
        QCOMPARE(ChooseMenuItem::ChooseMenuItem(db(), order, item, first, price), 0);
        QCOMPARE(price, 5.0);
        OnModal<TfrmChooseMenuItem>([](TfrmChooseMenuItem* window) {
            QCOMPARE(window->grdLines->model()->rowCount(), 2);
            QTest::keyClick(window->grdLines, Qt::Key_Down);
            window->btnOK->click();
        });
        QCOMPARE(ChooseMenuItem::ChooseMenuItem(db(), order, item, 0, price), second);
        QCOMPARE(price, 6.5);
    }

    // The refund dialog by keyboard: a bad Order Number is refused with nothing written; the line
    // chosen from the earlier order gives Item Number and Price; OK writes the refund.
    void refundLine() {
        RecordingPrompt prompt;
        const int item = stockItem(9);
        const int earlier = m_shop->order();
        m_shop->line(earlier, item, 1, 9);
        const int sold = m_shop->line(earlier, item, 1, 7.25);
        const int order = m_shop->order();
        const int line = m_shop->line(order, item, 3, 9);
        OnModal<TfrmRefundItem>([&](TfrmRefundItem* window) {
            QCOMPARE(window->lblItemName->text(),
                     Db::Sql::value(db(), S("select name from Item where itemid=?"), {item}).toString());
            QCOMPARE(window->edtOrderNo->text(), QString::number(order));
            QVERIFY(window->edtItemNo->isReadOnly());
            QCOMPARE(window->edtPrice->text(), S("9.00"));
            window->edtOrderNo->clear();
            window->btnChooseItem->click();
            window->btnOK->click();
            window->edtOrderNo->setText(S("12x"));
            window->btnOK->click();
            QCOMPARE(prompt.errors.size(), 3);
            QVERIFY(window->isVisible());
            window->edtOrderNo->clear();
            QTest::keyClicks(window->edtOrderNo, QString::number(earlier) + S("x."));
            QCOMPARE(window->edtOrderNo->text(), QString::number(earlier));
            OnModal<TfrmChooseMenuItem>([](TfrmChooseMenuItem* chooser) {
                QTest::keyClick(chooser->grdLines, Qt::Key_Down);
                chooser->btnOK->click();
            });
            window->btnChooseItem->click();
            QCOMPARE(window->edtItemNo->text(), QString::number(sold));
            QCOMPARE(window->edtPrice->text(), S("7.25"));
            QTest::keyClicks(window->memReason, S("broken"));
            SaveScreenshot(window, S("refund-item"));
            window->btnOK->click();
        });
        QCOMPARE(col("status", line).toInt(), 0);
        QVERIFY(RefundOrderLine(db(), line));
        QCOMPARE(col("status", line).toInt(), 4);
        QCOMPARE(col("refundorderid", line).toInt(), earlier);
        QCOMPARE(col("refundmenuitemid", line).toInt(), sold);
        QCOMPARE(price(line), -7.25);
        QCOMPARE(col("qty", line).toDouble(), 3.0);
        QCOMPARE(col("refundreason", line).toString(), S("broken"));
        QCOMPARE(prompt.errors.size(), 3);

        // Opened again: the earlier refund order, line and reason; Cancel writes nothing.
        Db::Sql::exec(db(), S("update MenuItem set refundreason='worn' where menuitemid=?"), {line});
        OnModal<TfrmRefundItem>([&](TfrmRefundItem* window) {
            QCOMPARE(window->edtOrderNo->text(), QString::number(earlier));
            QCOMPARE(window->edtItemNo->text(), QString::number(sold));
            QCOMPARE(window->memReason->toPlainText(), S("worn"));
            QCOMPARE(window->edtPrice->text(), S("7.25"));
            window->edtPrice->setText(S("1"));
            window->btnCancel->click();
        });
        QVERIFY(!RefundOrderLine(db(), line));
        QCOMPARE(price(line), -7.25);

        // A refunded line chosen: its price still shows as the amount refunded.
        const int again = m_shop->line(order, item, 1, 9);
        OnModal<TfrmRefundItem>([&](TfrmRefundItem* window) {
            OnModal<TfrmChooseMenuItem>([](TfrmChooseMenuItem* chooser) { chooser->btnOK->click(); });
            window->btnChooseItem->click();
            QCOMPARE(window->edtItemNo->text(), QString::number(line));
            QCOMPARE(window->edtPrice->text(), S("7.25"));
            window->btnOK->click();
        });
        QVERIFY(RefundOrderLine(db(), again));
        QCOMPARE(price(again), -7.25);
    }

    // A refund the database refuses is said with its message and reported as not done; the line stays.
    void refundWriteFails() {
        RecordingPrompt prompt;
        const int item = stockItem(9);
        const int line = m_shop->line(m_shop->order(), item, 2, 9);
        OnModal<TfrmRefundItem>([](TfrmRefundItem* window) {
            // Beyond what a price column holds.
            window->edtPrice->setText(S("99999999999999999999"));
            window->btnOK->click();
        });
        QVERIFY(!RefundOrderLine(db(), line));
        QCOMPARE(prompt.errors.size(), 1);
        QVERIFY(!prompt.errors.first().isEmpty());
        QCOMPARE(col("status", line).toInt(), 0);
        QCOMPARE(price(line), 9.0);
        QVERIFY(col("refundorderid", line).isNull());
    }

    // Retail with the inventory module: a serialized line asks the number taken back (refund: any number)
    // and refunds one; not confirmed ends the refund without the dialog.
    void refundSerializedLine() {
        m_till->prefs->UseInventoryModule = true;
        m_till->applyPrefs();
        POSUtils::ScopedFlavour flavour(3);
        const int item = stockItem(100, true);
        const int line = m_shop->line(m_shop->order(), item, 2, 100);
        OnModal<TfrmAskSerialN>([](TfrmAskSerialN* window) { window->btnCancel->click(); });
        QVERIFY(!RefundOrderLine(db(), line));
        QCOMPARE(col("status", line).toInt(), 0);
        OnModal<TfrmAskSerialN>([](TfrmAskSerialN* window) {
            QTest::keyClicks(window->edtSerialN, S(" NEW-7 "));
            window->btnOK->click();
            OnModal<TfrmRefundItem>([](TfrmRefundItem* refund) { refund->btnOK->click(); });
        });
        QVERIFY(RefundOrderLine(db(), line));
        QCOMPARE(col("qty", line).toDouble(), 1.0);
        QCOMPARE(col("serialn", line).toString(), S("NEW-7"));
        // Outside retail nothing is asked and the line's quantity is refunded.
        POSUtils::ScopedFlavour restaurant(0);
        const int other = m_shop->line(m_shop->order(), item, 2, 100);
        OnModal<TfrmRefundItem>([](TfrmRefundItem* refund) { refund->btnOK->click(); });
        QVERIFY(RefundOrderLine(db(), other));
        QCOMPARE(col("qty", other).toDouble(), 2.0);
        QVERIFY(col("serialn", other).isNull());
    }

    // Sold, refunded, sold again: the refund writes the number it took back, so its posting returns
    // that unit to stock and the next sale finds it.
    void serialSoldRefundedSoldAgain() {
        m_till->prefs->UseInventoryModule = true;
        m_till->applyPrefs();
        POSUtils::ScopedFlavour retail(1);
        const int item = stockItem(100, true);
        engine()->AddInvChange(item, 3, 1, 0, 60, S("S"), QDateTime());
        const int firstSale = m_shop->order();
        m_shop->line(firstSale, item, 1, 100, S("S"));
        QVERIFY(DBLogic::PostOrderInventory(db(), firstSale));
        QVERIFY(!engine()->CheckSerialN(item, 8, S("S")));

        const int refundOrder = m_shop->order();
        const int refund = m_shop->line(refundOrder, item, 1, 100);
        OnModal<TfrmAskSerialN>([](TfrmAskSerialN* window) {
            QTest::keyClicks(window->edtSerialN, S("S"));
            window->btnOK->click();
            OnModal<TfrmRefundItem>([](TfrmRefundItem* dialog) { dialog->btnOK->click(); });
        });
        QVERIFY(RefundOrderLine(db(), refund));
        QVERIFY(DBLogic::PostOrderInventory(db(), refundOrder));
        QCOMPARE(engine()->OnHandQty(item), 1.0);

        // The sale's own prompt takes the number again.
        OnModal<TfrmAskSerialN>([](TfrmAskSerialN* window) {
            QTest::keyClicks(window->edtSerialN, S("S"));
            window->btnOK->click();
            QVERIFY2(!window->isVisible(), "the returned number is not in stock");
        });
        QCOMPARE(Services::OrderPrompts().AskSerialNumber(item, 8), std::optional<QString>(S("S")));
        const int secondSale = m_shop->order();
        m_shop->line(secondSale, item, 1, 100, S("S"));
        QVERIFY(DBLogic::PostOrderInventory(db(), secondSale));
        QCOMPARE(engine()->OnHandQty(item), 0.0);
        QVERIFY(!engine()->CheckSerialN(item, 8, S("S")));
    }
};

QTEST_MAIN(TestLineDialogs)
#include "tst_linedialogs.moc"
