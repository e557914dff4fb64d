/*
 * Builds BillSettings from ini text. Read takes each layout and output key through BillConfig's
 * key table and converts the result to the field's type. FromParams first loads a notification
 * printer's params text into an in-memory ini, then reads it the same way, so bills and tickets
 * share one key list.
 */
#include "devices/bill/BillSettings.h"

#include "core/config/VelmorMemIniFile.h"
#include "devices/bill/BillConfigKeys.h"

#include <QRegularExpression>

namespace Bill {

// Each lambda converts the variant BillConfig::Read returns for one key; a new BillSettings field
// stays at its default here until a line below reads it.
BillSettings BillSettings::Read(const TVelmorMemIniFile& ini) {
    // Defaults come from the key table the bill configuration window loads and saves with.
    auto b = [&](const char16_t* key) { return BillConfig::Read(ini, key).toBool(); };
    auto i = [&](const char16_t* key) { return BillConfig::Read(ini, key).toInt(); };
    auto s = [&](const char16_t* key) { return BillConfig::Read(ini, key).toString(); };
    auto f = [&](const char16_t* key) { return BillConfig::Read(ini, key).toDouble(); };
    BillSettings r;
    r.ShowLogo = b(u"ShowLogo");
    r.StretchLogo = b(u"StretchLogo");
    r.ShowLogoOnlyOnFirstCopy = b(u"ShowLogoOnlyOnFirstCopy");
    r.LogoScaleFactor = i(u"LogoScaleFactor");
    r.ShowCategories = b(u"ShowCategories");
    r.CalcQtyForCats = b(u"CalcQtyForCats");
    r.ShowMenuItems = b(u"ShowMenuItems");
    r.ShowQuantity = b(u"ShowQuantity");
    r.ShowPrice = b(u"ShowPrice");
    r.ShowPricesForItems = b(u"ShowPricesForItems");
    r.ShowTaxName = b(u"ShowTaxName");
    r.ShowAltName = b(u"ShowAltName");
    r.ShowNote = b(u"ShowNote");
    r.ShowNotesForItems = b(u"ShowNotesForItems");
    r.ShowTimeAdded = b(u"ShowTimeAdded");
    r.ShowFreeModifiers = b(u"ShowFreeModifiers");
    r.WrapItemNames = b(u"WrapItemNames");
    r.MaxItemNameLen = i(u"MaxItemNameLen");
    r.CharsCount = i(u"CharsCount");
    r.ShowMenuItemIcons = b(u"ShowMenuItemIcons");
    r.IconScaleFactor = i(u"IconScaleFactor");
    r.QRCodeScaleFactor = i(u"QRCodeScaleFactor");
    r.UseHTMLTags = b(u"UseHTMLTags");
    r.ShowName = b(u"ShowName");
    r.ShowDiscountedPrices = b(u"ShowDiscountedPrices");
    r.CashDrawerMode = i(u"CashDrawerMode");
    r.AutocutBill = b(u"AutocutBill");
    r.CuttingRate = i(u"CuttingRate");
    r.BillCopies = i(u"BillCopies");
    // PrnModule does not go through the i lambda: ReadPrnModule applies the fallback to the older
    // switches when the key is absent.
    r.PrnModule = BillConfig::ReadPrnModule(ini);
    r.PrnCOMPort = s(u"PrnCOMPort");
    r.PrnCommand = s(u"PrnCommand");
    r.MarginTop = f(u"MarginTop");
    r.MarginLeft = f(u"MarginLeft");
    r.MarginBottom = f(u"MarginBottom");
    r.MarginRight = f(u"MarginRight");
    r.PrintInCenter = b(u"PrintInCenter");
    r.BillFont = s(u"BillFont");
    r.PrintOnlyNewItems = b(u"PrintOnlyNewItems");
    r.PrintAllCatsItems = b(u"PrintAllCatsItems");
    return r;
}

BillSettings BillSettings::FromParams(const QString& paramsText) {
    TVelmorMemIniFile ini;
    // Any line-end style is accepted: "a=1\r\nb=2" and "a=1\nb=2" both reach Read as the two lines
    // "a=1" and "b=2".
    ini.SetStrings(paramsText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
    return Read(ini);
}

} // namespace Bill
