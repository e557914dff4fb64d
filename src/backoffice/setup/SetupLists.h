#pragma once
// The business set-up lists: order types, order tags, client types, client activities, sales and stock
// locations, workstations and document templates. Each page is one list over its own query with the
// new-row defaults of its table and its delete question; this part holds what the pages are, without
// any widget, so tests build the very lists the pages show.

#include "backoffice/common/ListPageLogic.h"

#include <QStringList>
#include <memory>

namespace SetupLists {

enum class Page {
    OrderTypes,
    OrderTags,
    ClientTypes,
    ClientActivities,
    SalesLocations,
    StockLocations,
    Workstations,
    Templates
};

struct PageDef {
    Page page;
    QString pageId; // the main-window command that opens it
    QString objectName; // also the language section's window
    QString className;
    QString caption;
    int textId = 0;
    QString sql;
    QString table;
    QString keyField;
    QString layoutSection;
    QStringList gridFields;
    BackOffice::DeleteQuestion deleteQuestion = BackOffice::DeleteQuestion::None;
};

const PageDef& Def(Page page);
const QList<Page>& AllPages();

// The page's list on db: its select, table and key, and the defaults of a new row (an order type
// charges tips and applies all six taxes; a client type calculates no commission; a sales location
// sells from stock location 1).
std::unique_ptr<BackOffice::OwnedList> MakeList(Db::Database& db, Page page);
// The page's list commands with its delete question.
void SetUpLogic(BackOffice::ListPageLogic& logic, Page page);

// The names of TEMPLATE.TEMPLATETYPE 0-9, translated.
QStringList TemplateTypeNames();

// Set Current of the sales locations: the running sales location becomes the current row's and the
// running stock location the one it sells from. Nothing is stored and the status bar stays as it is.
bool SetCurrentSalesLocation(const Db::DataSet& salesLocations);

// The drop-downs of the sales locations' and workstations' pages (keys STOCKLOCID, SALESLOCID; NAME).
QString StockLocationsSql();
QString SalesLocationsSql();

} // namespace SetupLists
