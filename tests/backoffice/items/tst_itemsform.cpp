// The Items page as a window: what it shows to whom, Add and its refusals, the stock panel following the
// stock flag; and the formatting bar of the recipe editor.
#include "backoffice/inventory/InvChange.h"
#include "backoffice/items/ChooseInvChangeForm.h"
#include "backoffice/items/ItemsForm.h"
#include "backoffice/items/StockPanelForm.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/data/FieldRules.h"
#include "core/db/Sql.h"
#include "core/prefs/Prefs.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/services/Devices.h"
#include "core/state/Settings.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/Screenshots.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DetailControls.h"
#include "widgets/edits/AmountEdit.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/richedit/RichEditNav.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QtTest>

// Each test gets a fresh desk from init and drops it in cleanup, so records added in one test are
// not seen by the next.
class TestItemsForm : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::BackOfficeDesk> m_desk;

    // A tab page that is not the current one is hidden as a widget, so the test asks the tab bar
    // whether the tab itself is shown rather than asking the page widget.
    static bool tabShown(TfrmItems& page, QWidget* tab) {
        return page.pgcItem->isTabVisible(page.pgcItem->indexOf(tab));
    }

private slots:
    // Stock location 1 is set on the shared log-on state so that the stock panel's figures and the
    // movements recorded in these tests belong to one location.
    void init() {
        m_desk = std::make_unique<TestSupport::BackOfficeDesk>();
        QVERIFY2(m_desk->ok(), qPrintable(m_desk->error()));
        Inventory::InstallStockEngine();
        POSUtils::LogOn().StockLocationId = 1;
    }
    // Resetting here destroys the data module and its database copy before the next init builds
    // new ones.
    void cleanup() { m_desk.reset(); }

    // Taxes 1 and 3 on show their boxes captioned with their names; the Inventory tab only for the
    // administrator, inventory clerk and purchasing manager; custom fields and Sales Locations by preference.
    void visibilityRules() {
        // The prompt collects the error texts that would otherwise appear as dialogs; the test
        // ends by requiring that none were raised.
        TestSupport::RecordingPrompt prompt;
        POSUtils::ProgramSettings settings = POSUtils::Settings();
        // The six flags switch on taxes 1 and 3, which are indices 0 and 2; only index 2's caption
        // is checked against its name below.
        settings.CalcTax = {true, false, true, false, false, false};
        settings.TaxName[0] = QStringLiteral("VAT");
        settings.TaxName[2] = QStringLiteral("City tax");
        POSUtils::ScopedSettings scopedSettings(settings);
        // The test copies the current preferences so that only the two fields it sets differ;
        // naming custom field 2 makes the label at index 1 appear and leaves the unnamed label at
        // index 0 hidden.
        auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
        prefs->ItemCField2Name = QStringLiteral("Allergens");
        prefs->UseSalesLocations = false;
        Preferences::ScopedPrefs scopedPrefs(prefs);
        POSUtils::ScopedFlavour flavour(1);
        // Log-on state is global and shared by every test, so it is saved here and restored after
        // the page is gone; with all three roles off, the Inventory tab must stay hidden.
        const POSUtils::LogOnState before = POSUtils::LogOn();
        POSUtils::LogOn().IsAdmin = false;
        POSUtils::LogOn().IsInvClerk = false;
        POSUtils::LogOn().IsPurchMan = false;
        {
            // The inner scope destroys the page before the log-on state is restored and before the
            // collected errors are checked.
            TfrmItems page(m_desk->dm);
            page.resize(1200, 700);
            page.show();
            // Showing the page opens the item list, and hiding it closes the list again, as the
            // check after hide confirms.
            QVERIFY(m_desk->dm.qryItems.isOpen());
            QCOMPARE(page.chkApplyTax[0]->isVisible(), true);
            QCOMPARE(page.chkApplyTax[1]->isVisible(), false);
            QCOMPARE(page.chkApplyTax[2]->isVisible(), true);
            QCOMPARE(static_cast<QAbstractButton*>(page.chkApplyTax[2])->text(), QStringLiteral("City tax"));
            // isVisibleTo is used because the checkbox may sit on a tab that is not current; it
            // reports whether the widget would be shown along with the page.
            QVERIFY(!page.chkFlagged->isVisibleTo(&page));
            QVERIFY(!tabShown(page, page.tsInventory));
            QVERIFY(tabShown(page, page.tsCustom));
            QVERIFY(page.lblCFields[1]->isVisibleTo(page.tsCustom));
            QCOMPARE(page.lblCFields[1]->text(), QStringLiteral("Allergens"));
            QVERIFY(!page.lblCFields[0]->isVisibleTo(page.tsCustom));
            QVERIFY(!tabShown(page, page.tsSalesLocations));
            page.hide();
            QVERIFY(!m_desk->dm.qryItems.isOpen());
            // The role is switched while the page is hidden, and showing it again is enough for
            // the Inventory tab to appear, so roles are read on each show and not only at
            // construction.
            POSUtils::LogOn().IsInvClerk = true;
            page.show();
            QVERIFY(tabShown(page, page.tsInventory));
            TestSupport::SaveScreenshot(&page, QStringLiteral("items-general"));
            // The Inventory tab is made current so the second screenshot captures its contents and
            // not the General tab again.
            page.pgcItem->setCurrentWidget(page.tsInventory);
            TestSupport::SaveScreenshot(&page, QStringLiteral("items-inventory"));
            page.hide();
        }
        POSUtils::LogOn() = before;
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
    }

    // Add stores the new item at once and leaves it in edit; a code another item has is refused with the
    // rule's text and the item stays in edit. The stock panel follows the stock flag.
    void addAndRefusals() {
        TestSupport::RecordingPrompt prompt;
        // Administrator is one of the three roles for which the Inventory tab is shown.
        POSUtils::LogOn().IsAdmin = true;
        // The existing item 'T1' supplies the code that the new item later tries to take.
        Db::Sql::exec(m_desk->copy.db(),
                      QStringLiteral("insert into item (name, code, price, itemcatid) values ('Tea', "
                                     "'T1', 1, 0)"));
        // The count taken before Add is used twice: once to prove Add inserts exactly one row, and
        // again after Clear to prove the full list is back.
        const int items = Db::Sql::value(m_desk->copy.db(), QStringLiteral("select count(*) from item")).toInt();
        TfrmItems page(m_desk->dm);
        page.resize(1200, 700);
        page.show();
        // The row count rises right after NewClick, before any Save, so Add writes the new item to
        // the database straight away.
        page.NewClick();
        QCOMPARE(Db::Sql::value(m_desk->copy.db(), QStringLiteral("select count(*) from item")).toInt(), items + 1);
        QVERIFY(m_desk->dm.qryItems.isEditing());
        // A rejected value makes setValue return false, and the refusal's text is read from
        // lastError; the record stays in edit so another code can still be typed.
        QVERIFY(!m_desk->dm.qryItems.setValue(QStringLiteral("code"), QStringLiteral("T1")));
        QCOMPARE(m_desk->dm.qryItems.lastError(), FieldRules::DuplicateCodeMessage());
        QVERIFY(m_desk->dm.qryItems.isEditing());
        QVERIFY(m_desk->dm.qryItems.setValue(QStringLiteral("name"), QStringLiteral("Coffee")));
        // Toggling the stock flag between "0" and "1" hides and shows the panel while the record
        // is still in edit, without any save.
        QVERIFY(!page.pnlInvControl->isHidden());
        QVERIFY(m_desk->dm.qryItems.setValue(QStringLiteral("isstockitem"), QStringLiteral("0")));
        QVERIFY(page.pnlInvControl->isHidden());
        QVERIFY(m_desk->dm.qryItems.setValue(QStringLiteral("isstockitem"), QStringLiteral("1")));
        QVERIFY(!page.pnlInvControl->isHidden());
        page.SaveClick();
        QVERIFY(!m_desk->dm.qryItems.isEditing());

        // Add to Stock through the panel shows in its figures.
        ChooseInvChange::Asker() = [](const QString&, QString& qty, QString& cost) {
            qty = QStringLiteral("4");
            cost = QStringLiteral("1.5");
            return true;
        };
        page.pnlInvControl->btnAddStockClick();
        ChooseInvChange::Asker() = ChooseInvChange::AskQtyAndCost;
        // The on-hand label reads 4 after the single Add, and the current record is still Coffee,
        // so adding stock did not move the list.
        QCOMPARE(page.pnlInvControl->lblOnhQtyValue->text(), QStringLiteral("4"));
        QCOMPARE(m_desk->dm.qryItems.value(QStringLiteral("name")).toString(), QStringLiteral("Coffee"));

        // Find narrows the list; Clear shows all again.
        page.cbxFindText->setEditText(QStringLiteral("  coff "));
        page.btnFindClick();
        QCOMPARE(page.FindText(), QStringLiteral("coff"));
        QCOMPARE(m_desk->dm.qryItems.recordCount(), 1);
        // Clear shows the whole list again, which is the earlier count plus the one item added.
        page.btnClearClick();
        QCOMPARE(m_desk->dm.qryItems.recordCount(), items + 1);
        page.hide();
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
    }

    // The money fields of the page take digits and one decimal separator only, as every amount edit:
    // the price shows as a plain number and what is typed is written as a number.
    void moneyFieldsTakeAmountsOnly() {
        TestSupport::RecordingPrompt prompt;
        POSUtils::LogOn().IsAdmin = true;
        // The price 1234.5 lets the display check for a plain number without a group separator.
        Db::Sql::exec(m_desk->copy.db(), QStringLiteral("insert into item (name, code, price, itemcatid) values "
                                                        "('Quince tea', 'Q1', 1234.5, 0)"));
        TfrmItems page(m_desk->dm);
        page.resize(1200, 700);
        page.show();
        // Narrowing the list to the one Quince row makes the price edit show that row's price.
        page.cbxFindText->setEditText(QStringLiteral("Quince"));
        page.btnFindClick();
        QCOMPARE(m_desk->dm.qryItems.recordCount(), 1);
        // Each of the three edits is looked up by its object name; QVERIFY2 reports the name of
        // any edit that is missing or is not an amount edit.
        for (const char* name : {"edtPrice", "edtSCPrice", "edtSchedPrice"}) {
            auto* e = page.findChild<DbControls::TDBEdit*>(QLatin1String(name));
            QVERIFY2(e && e->IsAmount(), name);
        }
        auto* price = page.findChild<DbControls::TDBEdit*>(QStringLiteral("edtPrice"));
        // The separator is taken from the amount edit itself rather than from the locale, so the
        // expected texts match whatever separator that edit uses.
        const QString sep = TAmountEdit::DecimalSeparator();
        QCOMPARE(price->text(), QStringLiteral("1234") + sep + QStringLiteral("5"));
        price->setFocus();
        price->selectAll();
        // After select all, the typing replaces the old text: "0", the separator and "003" are
        // accepted, the second separator is refused, "x" and "-" are refused, and "7" is accepted,
        // which leaves 0, separator, 0037.
        QTest::keyClicks(price, QStringLiteral("0") + sep + QStringLiteral("003") + sep + QStringLiteral("x-7"));
        QCOMPARE(price->text(), QStringLiteral("0") + sep + QStringLiteral("0037"));
        // Typing alone puts the record in edit, and the field holds the number 0.0037, not the
        // typed text.
        QVERIFY(m_desk->dm.qryItems.isEditing());
        QCOMPARE(m_desk->dm.qryItems.value(QStringLiteral("price")).toDouble(), 0.0037);
        // The saved price is read straight from the database to prove the number reached the
        // table.
        page.SaveClick();
        QCOMPARE(
            Db::Sql::value(m_desk->copy.db(), QStringLiteral("select price from item where code = 'Q1'")).toDouble(),
            0.0037);
        page.hide();
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
    }

    // With the barcode reader on, a scan while the page is shown writes the code into the current item;
    // hiding the page gives the scanner back.
    void scannerWhileShown() {
        TestSupport::RecordingPrompt prompt;
        auto prefs = std::make_shared<TPrefs>(*Preferences::Prefs());
        // The barcode reader preference is turned on before the page is built.
        prefs->UseBarcodeReader = true;
        Preferences::ScopedPrefs scopedPrefs(prefs);
        Db::Sql::exec(m_desk->copy.db(),
                      QStringLiteral("insert into item (name, code, price, itemcatid) values ('Milk', "
                                     "'M1', 1, 0)"));
        // The scanner is declared before the page, so it outlives the page; the page reaches it
        // only through the factory lambda it is given.
        Services::NullPOSScanner scanner;
        scanner.SetDeviceName(QStringLiteral("Scanner"));
        TfrmItems page(m_desk->dm, [&scanner] { return &scanner; });
        page.show();
        page.cbxFindText->setEditText(QStringLiteral("M1"));
        page.btnFindClick();
        // Showing the page enables the scanner and installs a scan handler, and both checks come
        // before any scan.
        QVERIFY(scanner.IsEnabled());
        QVERIFY(scanner.OnScan());
        // Calling the installed handler directly stands in for a scan; it writes the code into the
        // current item's barcode and leaves the record in edit.
        scanner.OnScan()(QStringLiteral("4006381333931"));
        QVERIFY(m_desk->dm.qryItems.isEditing());
        QCOMPARE(m_desk->dm.qryItems.value(QStringLiteral("barcode")).toString(), QStringLiteral("4006381333931"));
        page.SaveClick();
        // Hiding the page clears the handler and disables the scanner; the barcode was saved
        // before that, so it is still in the table.
        page.hide();
        QVERIFY(!scanner.OnScan());
        QVERIFY(!scanner.IsEnabled());
        QCOMPARE(
            Db::Sql::value(m_desk->copy.db(), QStringLiteral("select barcode from item where code = 'M1'")).toString(),
            QStringLiteral("4006381333931"));
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
    }

    // The quantity box takes digits and one decimal separator: "-1.5.2" typed leaves "1.52".
    void qtyDialogFilter() {
        // The one constructor text becomes both the window title and the header label.
        TfrmChooseInvChange dlg(QStringLiteral("Add to stock"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Add to stock"));
        QCOMPARE(dlg.lblHeader->text(), QStringLiteral("Add to stock"));
        // The dialog uses the locale's decimal point, and the input is traced as: "-" is refused,
        // then "1", the separator and "5" are accepted, the second separator is refused, and "2"
        // is accepted, which gives 1, separator, 52.
        const QString sep = QLocale().decimalPoint();
        QTest::keyClicks(dlg.edtQty, QStringLiteral("-1") + sep + QStringLiteral("5") + sep + QStringLiteral("2"));
        QCOMPARE(dlg.edtQty->text(), QStringLiteral("1") + sep + QStringLiteral("52"));
        // The cost box uses the same filter, so the "x" is dropped and only the "2" stays.
        QTest::keyClicks(dlg.edtCost, QStringLiteral("x2"));
        QCOMPARE(dlg.edtCost->text(), QStringLiteral("2"));
    }

    // The page is the registry's "MenuItems".
    void registered() {
        // Registering with an empty argument is enough for the page name to be known to the
        // registry.
        ItemsPageForm::RegisterPage({});
        QVERIFY(PageRegistry::HasPage(QStringLiteral("MenuItems")));
    }

    // Bold with nothing selected applies to what is typed next; italic off on a selection removes it
    // there only; a size that is no whole number is refused and changes nothing.
    void richEditNav() {
        TestSupport::RecordingPrompt prompt;
        // The editor bar is tested against a bare text edit attached with SetRichEdit, without an
        // Items page.
        QTextEdit edit;
        TRichEditNav nav;
        nav.SetRichEdit(&edit);
        // Each toolbar button is set to its checked state first and its click handler is called
        // afterwards, so the handlers act on the button state.
        nav.btnBold->setChecked(true);
        nav.BoldClick();
        edit.textCursor().insertText(QStringLiteral("Mix"));
        QTextCursor c(edit.document());
        // A cursor's char format is that of the character before its position, so the cursor is
        // moved to position 1 to read the format of "M".
        c.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));

        // setPlainText clears the bold text, and then the whole text "abcd" is made italic.
        edit.setPlainText(QStringLiteral("abcd"));
        QTextCursor all(edit.document());
        all.select(QTextCursor::Document);
        QTextCharFormat italic;
        italic.setFontItalic(true);
        all.mergeCharFormat(italic);
        QTextCursor sel(edit.document());
        sel.setPosition(0);
        // The selection runs from position 0 to 2, which covers "ab"; italicAt reads the character
        // before each position, so 1 and 2 test "a" and "b" and 4 tests "d".
        sel.setPosition(2, QTextCursor::KeepAnchor);
        edit.setTextCursor(sel);
        nav.btnItalic->setChecked(false);
        nav.ItalicClick();
        const auto italicAt = [&](int pos) {
            QTextCursor p(edit.document());
            p.setPosition(pos);
            return p.charFormat().fontItalic();
        };
        QVERIFY(!italicAt(1));
        QVERIFY(!italicAt(2));
        QVERIFY(italicAt(4));

        // A whole-number size is applied to the current selection, so "a" at position 1 becomes 14
        // points; "x" returns false, raises one error and leaves the size at 14.
        nav.cbxFontSize->setEditText(QStringLiteral("14"));
        QVERIFY(nav.FontSizeChange());
        QTextCursor p(edit.document());
        p.setPosition(1);
        QCOMPARE(p.charFormat().fontPointSize(), 14.0);
        nav.cbxFontSize->setEditText(QStringLiteral("x"));
        QVERIFY(!nav.FontSizeChange());
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(p.charFormat().fontPointSize(), 14.0);

        // Each bullet toggle adds or removes a list for the cursor's block.
        nav.btnBullet->setChecked(true);
        nav.BulletClick();
        QVERIFY(edit.textCursor().currentList());
        nav.btnBullet->setChecked(false);
        nav.BulletClick();
        QVERIFY(!edit.textCursor().currentList());
        // With index -1 no font name is chosen, and the call must only return without raising an
        // error.
        nav.cbxFontName->setCurrentIndex(-1);
        nav.FontNameChange(); // no entry: nothing applied, no failure
    }

    // The recipe keeps its bold text through a save and a new read of the list.
    void recipeKeepsBold() {
        TestSupport::RecordingPrompt prompt;
        POSUtils::LogOn().IsAdmin = true;
        // The stored recipe is RTF with "Old" in bold, and its plain text is "Old recipe".
        Db::Sql::exec(
            m_desk->copy.db(),
            QStringLiteral("insert into item (name, code, price, itemcatid, recipe) values ('Pie', 'P9', 1, 0, "
                           "'{\\rtf1\\ansi \\b Old\\b0  recipe\\par}')"));
        TfrmItems page(m_desk->dm);
        page.show();
        page.cbxFindText->setEditText(QStringLiteral("P9"));
        page.btnFindClick();
        // Loading the recipe into the editor must not put the item into edit, or every find would
        // leave a dirty record behind.
        QCOMPARE(page.redRecipe->toPlainText(), QStringLiteral("Old recipe"));
        QVERIFY(!m_desk->dm.qryItems.isEditing()); // showing an old value writes nothing
        // The whole recipe is selected and made bold, and that format change alone puts the item
        // into edit.
        QTextCursor all(page.redRecipe->document());
        all.select(QTextCursor::Document);
        page.redRecipe->setTextCursor(all);
        page.RichEditNav->btnBold->setChecked(true);
        page.RichEditNav->BoldClick();
        QVERIFY(m_desk->dm.qryItems.isEditing());
        // After the save the stored text carries a font-weight style, so the bold was written in
        // the form the editor saves.
        page.SaveClick();
        const QString stored =
            Db::Sql::value(m_desk->copy.db(), QStringLiteral("select recipe from item where code = 'P9'")).toString();
        QVERIFY(stored.contains(QStringLiteral("font-weight")));
        // Clear followed by a new Find reads the recipe from the database again, and its first
        // character, "O", is still bold.
        page.btnClearClick();
        page.cbxFindText->setEditText(QStringLiteral("P9"));
        page.btnFindClick();
        QTextCursor c(page.redRecipe->document());
        c.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        page.hide();
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
    }
};

QTEST_MAIN(TestItemsForm)
#include "tst_itemsform.moc"
