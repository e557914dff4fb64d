/*
 * Describes the four pricing and inventory list pages and builds their data, without any widget.
 * makeDefs holds one PageDef for each Page value, and Def indexes it by the enum's number. For
 * that reason the list order must stay InvCats, InvUnits, Discounts, PriceLevels, or each page
 * would read another page's definition. Categories and units use data sets shared through
 * DataModule, while discounts and price levels each get an OwnedList that MakeList builds with its
 * SQL, labels and new-row defaults. SetUpLogic sets the delete question for each page.
 */
#include "backoffice/pricing/PricingLists.h"

#include "core/data/DataModule.h"
#include "core/text/Tr.h"

namespace PricingLists {

namespace {

// The fields of each entry follow PageDef's declaration order: page, page id, object name, class
// name, caption, text id, layout section, grid fields and delete question.
QList<PageDef> makeDefs() {
    using BackOffice::DeleteQuestion;
    return {
        {Page::InvCats,
         QStringLiteral("InvCategories"),
         QStringLiteral("frmInvCats"),
         QStringLiteral("TfrmInvCats"),
         QStringLiteral("Inventory Categories"),
         592,
         QStringLiteral("InvCats"),
         {QStringLiteral("name")},
         DeleteQuestion::None},
        {Page::InvUnits,
         QStringLiteral("InvUnits"),
         QStringLiteral("frmInvUnits"),
         QStringLiteral("TfrmInvUnits"),
         QStringLiteral("Inventory Units"),
         828,
         QStringLiteral("InvUnits"),
         {QStringLiteral("NAME")},
         DeleteQuestion::None},
        {Page::Discounts,
         QStringLiteral("Discounts"),
         QStringLiteral("frmDiscounts"),
         QStringLiteral("TfrmDiscounts"),
         QStringLiteral("Discounts"),
         242,
         QStringLiteral("Discounts"),
         {QStringLiteral("disc_perc"), QStringLiteral("disc_name"), QStringLiteral("disc_note")},
         DeleteQuestion::YesNo},
        {Page::PriceLevels,
         QStringLiteral("PriceLevels"),
         QStringLiteral("frmPriceLevels"),
         QStringLiteral("TfrmPriceLevels"),
         QStringLiteral("Price Levels"),
         0,
         QStringLiteral("PriceLevels"),
         {QStringLiteral("name"), QStringLiteral("markdown")},
         DeleteQuestion::YesNo},
    };
}

} // namespace

const QList<Page>& AllPages() {
    // This is the same order as makeDefs and the enum.
    static const QList<Page> pages{Page::InvCats, Page::InvUnits, Page::Discounts, Page::PriceLevels};
    return pages;
}

const PageDef& Def(Page page) {
    // The definitions are built once, on the first call, and the reference returned stays valid
    // for the rest of the program.
    static const QList<PageDef> defs = makeDefs();
    return defs[static_cast<int>(page)];
}

// Only InvUnits picks qryInvUnits; every other page, including Discounts and PriceLevels, gets
// qryInvCats.
Db::DataSet& SharedList(DataModule& dm, Page page) { return page == Page::InvUnits ? dm.qryInvUnits : dm.qryInvCats; }

std::unique_ptr<BackOffice::OwnedList> MakeList(Db::Database& db, Page page) {
    // The OwnedList owns its data set on db, so the list lives as long as whoever holds the
    // pointer.
    auto list = std::make_unique<BackOffice::OwnedList>(db);
    Db::DataSet& ds = list->data;
    Db::DataSetHooks hooks;
    // Any page other than Discounts gets the price-level set-up.
    if (page == Page::Discounts) {
        ds.setObjectName(QStringLiteral("qryDiscounts"));
        ds.setSql(QStringLiteral("select * from OrderDisc order by orderdiscid"));
        ds.setTable(QStringLiteral("OrderDisc"), QStringLiteral("orderdiscid"));
        ds.setDisplayLabel(QStringLiteral("disc_perc"), Tr(9400, QStringLiteral("Discount")));
        ds.setDisplayLabel(QStringLiteral("disc_name"), Tr(9401, QStringLiteral("Discount name")));
        ds.setDisplayLabel(QStringLiteral("disc_note"), Tr(9402, QStringLiteral("Note")));
        // A new discount starts as type 0, the first name in DiscountTypeNames.
        hooks.newRecord = [](Db::DataSet& d) { d.setValue(QStringLiteral("disctypeid"), 0); };
    } else {
        ds.setObjectName(QStringLiteral("qryPriceLevels"));
        ds.setSql(QStringLiteral("select * from PriceLevel order by pricelevelid"));
        // The key comes from the insert trigger and is read back when the row is written.
        ds.setTable(QStringLiteral("PriceLevel"), QStringLiteral("pricelevelid"));
        ds.setDisplayLabel(QStringLiteral("name"), Tr(9403, QStringLiteral("Name")));
        ds.setDisplayLabel(QStringLiteral("markdown"), Tr(9404, QStringLiteral("Markdown %")));
        // A new price level starts with a markdown of 10.
        hooks.newRecord = [](Db::DataSet& d) { d.setValue(QStringLiteral("markdown"), 10.0); };
    }
    // The hook link is stored in the list, so the defaults stay attached for exactly the list's
    // lifetime.
    list->links.push_back(ds.attachHooks(std::move(hooks)));
    return list;
}

void SetUpLogic(BackOffice::ListPageLogic& logic, Page page) {
    switch (page) {
    case Page::Discounts:
        logic.SetDeleteQuestion(BackOffice::DeleteQuestion::YesNo, [](Db::DataSet& d) {
            return BackOffice::DeleteNamedRowQuestion(d.value(QStringLiteral("disc_name")).toString());
        });
        break;
    case Page::PriceLevels:
        logic.SetDeleteQuestion(BackOffice::DeleteQuestion::YesNo, [](Db::DataSet& d) {
            return BackOffice::DeleteNamedRowQuestion(d.value(QStringLiteral("name")).toString());
        });
        break;
    // Inventory categories and units are deleted without asking.
    default: logic.SetDeleteQuestion(BackOffice::DeleteQuestion::None); break;
    }
}

// The list index is the stored disctypeid: index 0 is Percent and index 1 is Currency.
QStringList DiscountTypeNames() { return {Tr(9405, QStringLiteral("Percent")), Tr(9406, QStringLiteral("Currency"))}; }

} // namespace PricingLists
