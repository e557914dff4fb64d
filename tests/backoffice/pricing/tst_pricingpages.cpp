/*
 * Opens every pricing page through the page registry on a back-office desk and checks that each is
 * the real form over an open list, with Edit enabled exactly when the list has rows. PriceLevel is
 * emptied first, so that page starts with Delete off and turns it on after its first save. The
 * pages are hidden, not deleted, between openings so that PageOf can find them again for the
 * checks of New defaults. At the end they are deleted and the registry is cleared.
 */
#include "backoffice/pricing/PricingPagesForm.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "support/BackOfficeDesk.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DBDropDownList.h"
#include "widgets/page/PageRegistry.h"

#include <QtTest>

using PricingLists::Page;

class TestPricingPages : public QObject {
    Q_OBJECT
private slots:
    // The Inventory and Configuration commands open their pages with their lists, never the placeholder;
    // Edit and Delete follow the rows.
    void everyIdOpensItsPage() {
        TestSupport::BackOfficeDesk desk;
        QVERIFY2(desk.ok(), qPrintable(desk.error()));
        TestSupport::RecordingPrompt prompt;
        // With no price levels, that page's Delete must start disabled.
        Db::Sql::exec(desk.copy.db(), QStringLiteral("delete from PriceLevel"));
        PricingPages::RegisterPages();
        for (Page page : PricingLists::AllPages()) {
            const PricingLists::PageDef& def = PricingLists::Def(page);
            QWidget* w = PageRegistry::OpenPage(def.pageId, def.caption, def.textId);
            QVERIFY2(w && !PageRegistry::IsPlaceholder(w), qPrintable(def.pageId));
            QCOMPARE(w->objectName(), def.objectName);
            auto* listPage = qobject_cast<BackOffice::TListPage*>(w);
            QVERIFY(listPage && listPage->Data().isOpen());
            QCOMPARE(listPage->btnEdit->isEnabled(), listPage->Logic().HasRows());
            // Only hidden, so PageOf can still return the page below.
            w->hide();
        }
        auto* levels = qobject_cast<TfrmPriceLevels*>(PageRegistry::PageOf(QStringLiteral("PriceLevels")));
        QVERIFY(levels && !levels->btnDelete->isEnabled());
        levels->NewClick();
        // A new price level starts with markdown 10.
        QCOMPARE(levels->Data().value(QStringLiteral("markdown")).toDouble(), 10.0);
        QVERIFY(levels->Data().setValue(QStringLiteral("name"), QStringLiteral("Staff")));
        levels->SaveClick();
        QVERIFY(levels->btnDelete->isEnabled());
        auto* discounts = qobject_cast<TfrmDiscounts*>(PageRegistry::PageOf(QStringLiteral("Discounts")));
        QVERIFY(discounts);
        discounts->NewClick();
        // A new discount starts on the first discount type, index 0.
        QCOMPARE(discounts->cbxDiscType->currentIndex(), 0);
        QVERIFY2(prompt.errors.isEmpty(), qPrintable(prompt.errors.join('|')));
        // Each page is looked up by its id and deleted before the registry forgets them.
        for (Page page : PricingLists::AllPages())
            delete PageRegistry::PageOf(PricingLists::Def(page).pageId);
        PageRegistry::ForgetPages();
    }
};

QTEST_MAIN(TestPricingPages)
#include "tst_pricingpages.moc"
