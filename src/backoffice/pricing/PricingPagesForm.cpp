/*
 * Turns each PricingLists page definition into a list page and registers it. SpecOf copies the
 * PageDef fields into a ListPageSpec and picks the first command, which is Add for the two
 * inventory pages and New for discounts and price levels. The inventory pages are built over
 * DataModule's shared data sets. Discounts and price levels are given their own list, made by
 * MakeList on frmDM().co(), and every constructor then calls SetUpLogic for its page.
 */
#include "backoffice/pricing/PricingPagesForm.h"

#include "core/data/DataModule.h"
#include "widgets/page/PageRegistry.h"

namespace PricingPages {

BackOffice::ListPageSpec SpecOf(PricingLists::Page page) {
    const PricingLists::PageDef& def = PricingLists::Def(page);
    BackOffice::ListPageSpec spec;
    spec.objectName = def.objectName;
    spec.className = def.className;
    spec.caption = def.caption;
    spec.textId = def.textId;
    spec.layoutSection = def.layoutSection;
    spec.gridFields = def.gridFields;
    // Only the two inventory pages start with Add; Discounts and PriceLevels start with New, and
    // all four then have Edit, Delete and Save.
    const bool inventory = page == PricingLists::Page::InvCats || page == PricingLists::Page::InvUnits;
    spec.commands = {inventory ? BackOffice::ListCommand::Add : BackOffice::ListCommand::New,
                     BackOffice::ListCommand::Edit, BackOffice::ListCommand::Delete, BackOffice::ListCommand::Save};
    return spec;
}

// Each page is registered under the page id from its definition, and the factories make a new page
// each time they run.
void RegisterPages() {
    PageRegistry::RegisterPage(PricingLists::Def(PricingLists::Page::InvCats).pageId,
                               [] { return new TfrmInvCats(frmDM()); });
    PageRegistry::RegisterPage(PricingLists::Def(PricingLists::Page::InvUnits).pageId,
                               [] { return new TfrmInvUnits(frmDM()); });
    PageRegistry::RegisterPage(PricingLists::Def(PricingLists::Page::Discounts).pageId,
                               [] { return new TfrmDiscounts(frmDM().co()); });
    PageRegistry::RegisterPage(PricingLists::Def(PricingLists::Page::PriceLevels).pageId,
                               [] { return new TfrmPriceLevels(frmDM().co()); });
}

} // namespace PricingPages

TfrmInvCats::TfrmInvCats(DataModule& dm, QWidget* parent)
    : TListPage(PricingLists::SharedList(dm, PricingLists::Page::InvCats),
                PricingPages::SpecOf(PricingLists::Page::InvCats), parent) {
    PricingLists::SetUpLogic(Logic(), PricingLists::Page::InvCats);
}

TfrmInvUnits::TfrmInvUnits(DataModule& dm, QWidget* parent)
    : TListPage(PricingLists::SharedList(dm, PricingLists::Page::InvUnits),
                PricingPages::SpecOf(PricingLists::Page::InvUnits), parent) {
    PricingLists::SetUpLogic(Logic(), PricingLists::Page::InvUnits);
}

TfrmDiscounts::TfrmDiscounts(Db::Database& db, QWidget* parent)
    : TListPage(PricingLists::MakeList(db, PricingLists::Page::Discounts),
                PricingPages::SpecOf(PricingLists::Page::Discounts), parent) {
    PricingLists::SetUpLogic(Logic(), PricingLists::Page::Discounts);
    // The discount-type drop-down writes disctypeid, and its choices come from DiscountTypeNames.
    cbxDiscType = AddListField(QStringLiteral("cbxDiscType"), QStringLiteral("disctypeid"), 803,
                               QStringLiteral("Discount Type"), PricingLists::DiscountTypeNames());
}

TfrmPriceLevels::TfrmPriceLevels(Db::Database& db, QWidget* parent)
    : TListPage(PricingLists::MakeList(db, PricingLists::Page::PriceLevels),
                PricingPages::SpecOf(PricingLists::Page::PriceLevels), parent) {
    PricingLists::SetUpLogic(Logic(), PricingLists::Page::PriceLevels);
}
