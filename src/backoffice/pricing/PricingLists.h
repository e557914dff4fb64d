#pragma once
// The short lists other parts lean on: inventory categories and units (the items page and the physical
// count), the order discounts of the discount chooser and the price levels whose markdown lowers a
// line's price. Inventory categories and units are the shared data sets; discounts and price levels
// are lists of their own pages. This part holds what the pages are, without any widget, so tests build
// the very lists the pages show.

#include "backoffice/common/ListPageLogic.h"

#include <QStringList>
#include <memory>

class DataModule;

namespace PricingLists {

enum class Page { InvCats, InvUnits, Discounts, PriceLevels };

struct PageDef {
    Page page;
    QString pageId; // the main-window command that opens it
    QString objectName;
    QString className;
    QString caption;
    int textId = 0;
    QString layoutSection;
    QStringList gridFields;
    BackOffice::DeleteQuestion deleteQuestion = BackOffice::DeleteQuestion::None;
};

const PageDef& Def(Page page);
const QList<Page>& AllPages();

// Inventory categories and units: the shared data set the page shows.
Db::DataSet& SharedList(DataModule& dm, Page page);
// Discounts and price levels: the page's own list on db with the defaults of a new row (a discount is a
// percentage, a price level takes 10 % off).
std::unique_ptr<BackOffice::OwnedList> MakeList(Db::Database& db, Page page);
// The page's commands with its delete question (discounts and price levels ask with the row's name).
void SetUpLogic(BackOffice::ListPageLogic& logic, Page page);

// The names of OrderDisc.disctypeid 0 and 1, translated.
QStringList DiscountTypeNames();

} // namespace PricingLists
