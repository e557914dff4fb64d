#include "devices/bill/BillSettings.h"

#include "core/config/VelmorMemIniFile.h"

#include <QRegularExpression>

namespace Bill {

BillSettings BillSettings::Read(const TVelmorMemIniFile& ini) {
    const QString sec = QStringLiteral("frmBillConfig");
    auto b = [&](const char* key, bool def) { return ini.ReadBool(sec, QString::fromLatin1(key), def); };
    auto i = [&](const char* key, int def) { return ini.ReadInteger(sec, QString::fromLatin1(key), def); };
    auto s = [&](const char* key, const QString& def) { return ini.ReadString(sec, QString::fromLatin1(key), def); };
    auto f = [&](const char* key, double def) { return ini.ReadFloat(sec, QString::fromLatin1(key), def); };
    BillSettings r;
    r.ShowLogo = b("ShowLogo", true);
    r.StretchLogo = b("StretchLogo", true);
    r.ShowLogoOnlyOnFirstCopy = b("ShowLogoOnlyOnFirstCopy", false);
    r.LogoScaleFactor = i("LogoScaleFactor", 100);
    r.ShowCategories = b("ShowCategories", true);
    r.CalcQtyForCats = b("CalcQtyForCats", false);
    r.ShowMenuItems = b("ShowMenuItems", true);
    r.ShowQuantity = b("ShowQuantity", true);
    r.ShowPrice = b("ShowPrice", false);
    r.ShowPricesForItems = b("ShowPricesForItems", true);
    r.ShowTaxName = b("ShowTaxName", false);
    r.ShowAltName = b("ShowAltName", false);
    r.ShowNote = b("ShowNote", false);
    r.ShowNotesForItems = b("ShowNotesForItems", false);
    r.ShowTimeAdded = b("ShowTimeAdded", false);
    r.ShowFreeModifiers = b("ShowFreeModifiers", true);
    r.WrapItemNames = b("WrapItemNames", false);
    r.MaxItemNameLen = i("MaxItemNameLen", 15);
    r.CharsCount = i("CharsCount", 38);
    r.ShowMenuItemIcons = b("ShowMenuItemIcons", false);
    r.IconScaleFactor = i("IconScaleFactor", 50);
    r.QRCodeScaleFactor = i("QRCodeScaleFactor", 100);
    r.UseHTMLTags = b("UseHTMLTags", true);
    r.ShowName = b("ShowName", true);
    r.ShowDiscountedPrices = b("ShowDiscountedPrices", false);
    r.CashDrawerMode = i("CashDrawerMode", 0);
    r.AutocutBill = b("AutocutBill", false);
    r.CuttingRate = i("CuttingRate", 0);
    r.BillCopies = i("BillCopies", 1);
    r.PrnModule = i("PrnModule", -1);
    if (r.PrnModule == -1) {
        if (b("UseAltPrnModule", false))
            r.PrnModule = 1;
        else if (b("UseHTMLPrnModule", false))
            r.PrnModule = 2;
        else
            r.PrnModule = 0;
    }
    r.PrnCOMPort = s("PrnCOMPort", QStringLiteral("COM1"));
    r.PrnCommand = s("PrnCommand", QString());
    r.MarginTop = f("MarginTop", 1.0);
    r.MarginLeft = f("MarginLeft", 1.0);
    r.MarginBottom = f("MarginBottom", 1.0);
    r.MarginRight = f("MarginRight", 1.0);
    r.PrintInCenter = b("PrintInCenter", false);
    r.BillFont = s("BillFont", QString());
    r.PrintOnlyNewItems = b("PrintOnlyNewItems", true);
    r.PrintAllCatsItems = b("PrintAllCatsItems", false);
    return r;
}

BillSettings BillSettings::FromParams(const QString& paramsText) {
    TVelmorMemIniFile ini;
    ini.SetStrings(paramsText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
    return Read(ini);
}

} // namespace Bill
