#pragma once
// The layout and output keys of section "frmBillConfig" as bills and kitchen tickets read them: from
// the configuration for a bill, from a notification printer's "params" ini text for its tickets. Read
// once per rendering; every key has the default the bill configuration window starts with.

#include <QString>

class TVelmorMemIniFile;

namespace Bill {

struct BillSettings {
    bool ShowLogo = true;
    bool StretchLogo = true;
    bool ShowLogoOnlyOnFirstCopy = false;
    int LogoScaleFactor = 100;
    bool ShowCategories = true;
    bool CalcQtyForCats = false;
    bool ShowMenuItems = true;
    bool ShowQuantity = true;
    bool ShowPrice = false;
    bool ShowPricesForItems = true;
    bool ShowTaxName = false;
    bool ShowAltName = false;
    bool ShowNote = false;
    bool ShowNotesForItems = false;
    bool ShowTimeAdded = false;
    bool ShowFreeModifiers = true;
    bool WrapItemNames = false;
    int MaxItemNameLen = 15;
    int CharsCount = 38;
    bool ShowMenuItemIcons = false;
    int IconScaleFactor = 50;
    int QRCodeScaleFactor = 100;
    bool UseHTMLTags = true;
    bool ShowName = true;
    bool ShowDiscountedPrices = false;
    int CashDrawerMode = 0; // 0 before the bill prints, 1 after it, 2 on Close Order
    bool AutocutBill = false;
    int CuttingRate = 0;
    int BillCopies = 1;
    int PrnModule = 0; // after the rule for a missing key (see Read)
    QString PrnCOMPort = QStringLiteral("COM1");
    QString PrnCommand;
    double MarginTop = 1.0, MarginLeft = 1.0, MarginBottom = 1.0, MarginRight = 1.0;
    bool PrintInCenter = false;
    QString BillFont; // empty: the receipt printer keeps its font
    bool PrintOnlyNewItems = true;
    bool PrintAllCatsItems = false;

    bool operator==(const BillSettings&) const = default;

    // Reads section "frmBillConfig". A missing "PrnModule" (read as -1) comes from the older switches:
    // "UseAltPrnModule" gives 1, else "UseHTMLPrnModule" gives 2, else 0.
    static BillSettings Read(const TVelmorMemIniFile& ini);
    // The same from the ini text of a notification printer's "params" column.
    static BillSettings FromParams(const QString& paramsText);
};

} // namespace Bill
