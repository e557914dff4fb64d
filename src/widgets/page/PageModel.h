#pragma once
// The main window shows one working screen (a page) at a time in its client panel. A page is made on
// first use, parented to the client panel, kept until the program ends and shown again with the state
// it had. The header above the panel names the current page: its "tag" property is the text id and
// its window title the English default.
//
// Also here: opening the order screen as an order or a quote, dialog placement in the configuration,
// the two stock message boxes, the help pages and the combo fillers.
//
// The main window installs itself as the page host; without one (tests) pages are still made current
// and shown, and the header text is kept for reading back.

#include <QString>
#include <functional>

class QComboBox;
class QWidget;
namespace Db {
class DataSet;
class Database;
} // namespace Db

namespace POSUtils {

class IPageHost {
public:
    virtual ~IPageHost() = default;
    virtual QWidget* ClientPanel() = 0;
    virtual void SetHeaderText(const QString& text) = 0;
};
IPageHost* SetPageHost(IPageHost* host); // returns the previous one
QString HeaderText(); // the header as last written

QWidget* CurrentPage();
void ResetCurrentPage(); // the main window, before it frees its pages
void ShowPage(QWidget* page);
void ReshowCurrentPage();
// Parents a page to the client panel (when there is a host) and hides it.
void AdoptPage(QWidget* page);
// Makes a page without showing it.
template <typename Page> Page* CreatePage(Page*& var) {
    var = new Page(nullptr);
    AdoptPage(var);
    return var;
}
template <typename Page> Page* OpenPageOf(Page*& var) {
    if (!var)
        CreatePage(var);
    ShowPage(var);
    return var;
}

// ---- Order screen. The sales library registers how its page is made; until then the order routines
// show nothing.
void SetOrderPageFactory(std::function<QWidget*()> factory);
QWidget* OrderPage(); // nullptr until made
// Makes the order page through the registered factory, without showing it (nothing without one).
QWidget* CreateOrderPage();
void ForgetOrderPage();
void ShowOrderPage(int kind); // 1 order, 0 quote
void OpenOrderPage(int kind, int clientId);
void ShowOrder(int orderId, int kind, int tableId);

// ---- Dialog placement in the section named after the window's object name
bool ShowFormWithPlacement(QWidget* window, bool modal, bool restorePlacement);
void CloseFormWithPlacement(QWidget* window, bool freeIt);
void RestorePlacement(QWidget* window);

// ---- Messages and help
void ShowDone();
void ErrorBox(const QString& text);
// The help site's address: "HelpSite" of section "Main", else the built-in address.
QString HelpSiteAddress();
QString HelpPageUrl(const QString& key);
void OpenHelpPage(const QString& key);

// ---- Combo fillers (each item carries the row's id as its data)
void FillComboFromQuery(int kind, QComboBox* combo, Db::DataSet& dataSet);
void FillPriceLevelCombo(QComboBox* combo, Db::Database& db);

} // namespace POSUtils
