/*
 * Maps Qt locales to Windows language ids through one static table, and ids to Windows ANSI code
 * pages through two switches. WindowsLanguageId scans the table up to three times, from the most
 * exact match to the loosest, so the order of rows decides which id wins when several fit.
 * AnsiCodePageOf first checks whole ids whose script or territory needs another code page, then
 * uses the low ten bits that the ids of one language share (0x0409, 0x0809 and 0x0c09 all give
 * 0x09).
 */
#include "core/i18n/LocaleIds.h"

#include <iterator>

namespace agTranslator {

namespace {

// One row of kLocales; id is the Windows language id that LanguageIdText prints.
struct LocaleEntry {
    QLocale::Language language;
    QLocale::Script script; // AnyScript: any
    // An AnyTerritory row serves a locale whose own territory has no row, in the second pass of
    // WindowsLanguageId.
    QLocale::Territory territory;
    int id;
};

using L = QLocale;

// The first entry of a language is its main id, used for a territory the table lacks.
const LocaleEntry kLocales[] = {
    {L::English, L::AnyScript, L::UnitedStates, 0x0409},
    {L::English, L::AnyScript, L::UnitedKingdom, 0x0809},
    {L::English, L::AnyScript, L::Australia, 0x0c09},
    {L::English, L::AnyScript, L::Canada, 0x1009},
    {L::English, L::AnyScript, L::NewZealand, 0x1409},
    {L::English, L::AnyScript, L::Ireland, 0x1809},
    {L::English, L::AnyScript, L::SouthAfrica, 0x1c09},
    {L::English, L::AnyScript, L::Jamaica, 0x2009},
    {L::English, L::AnyScript, L::Belize, 0x2809},
    {L::English, L::AnyScript, L::TrinidadAndTobago, 0x2c09},
    {L::English, L::AnyScript, L::Zimbabwe, 0x3009},
    {L::English, L::AnyScript, L::Philippines, 0x3409},
    {L::English, L::AnyScript, L::India, 0x4009},
    {L::English, L::AnyScript, L::Malaysia, 0x4409},
    {L::English, L::AnyScript, L::Singapore, 0x4809},
    {L::German, L::AnyScript, L::Germany, 0x0407},
    {L::German, L::AnyScript, L::Switzerland, 0x0807},
    {L::German, L::AnyScript, L::Austria, 0x0c07},
    {L::German, L::AnyScript, L::Luxembourg, 0x1007},
    {L::German, L::AnyScript, L::Liechtenstein, 0x1407},
    {L::French, L::AnyScript, L::France, 0x040c},
    {L::French, L::AnyScript, L::Belgium, 0x080c},
    {L::French, L::AnyScript, L::Canada, 0x0c0c},
    {L::French, L::AnyScript, L::Switzerland, 0x100c},
    {L::French, L::AnyScript, L::Luxembourg, 0x140c},
    {L::French, L::AnyScript, L::Monaco, 0x180c},
    {L::Spanish, L::AnyScript, L::Spain, 0x0c0a},
    {L::Spanish, L::AnyScript, L::Mexico, 0x080a},
    {L::Spanish, L::AnyScript, L::Guatemala, 0x100a},
    {L::Spanish, L::AnyScript, L::CostaRica, 0x140a},
    {L::Spanish, L::AnyScript, L::Panama, 0x180a},
    {L::Spanish, L::AnyScript, L::DominicanRepublic, 0x1c0a},
    {L::Spanish, L::AnyScript, L::Venezuela, 0x200a},
    {L::Spanish, L::AnyScript, L::Colombia, 0x240a},
    {L::Spanish, L::AnyScript, L::Peru, 0x280a},
    {L::Spanish, L::AnyScript, L::Argentina, 0x2c0a},
    {L::Spanish, L::AnyScript, L::Ecuador, 0x300a},
    {L::Spanish, L::AnyScript, L::Chile, 0x340a},
    {L::Spanish, L::AnyScript, L::Uruguay, 0x380a},
    {L::Spanish, L::AnyScript, L::Paraguay, 0x3c0a},
    {L::Spanish, L::AnyScript, L::Bolivia, 0x400a},
    {L::Spanish, L::AnyScript, L::ElSalvador, 0x440a},
    {L::Spanish, L::AnyScript, L::Honduras, 0x480a},
    {L::Spanish, L::AnyScript, L::Nicaragua, 0x4c0a},
    {L::Spanish, L::AnyScript, L::PuertoRico, 0x500a},
    {L::Spanish, L::AnyScript, L::UnitedStates, 0x540a},
    {L::Italian, L::AnyScript, L::Italy, 0x0410},
    {L::Italian, L::AnyScript, L::Switzerland, 0x0810},
    {L::Dutch, L::AnyScript, L::Netherlands, 0x0413},
    {L::Dutch, L::AnyScript, L::Belgium, 0x0813},
    {L::Portuguese, L::AnyScript, L::Brazil, 0x0416},
    {L::Portuguese, L::AnyScript, L::Portugal, 0x0816},
    {L::Swedish, L::AnyScript, L::Sweden, 0x041d},
    {L::Swedish, L::AnyScript, L::Finland, 0x081d},
    {L::NorwegianBokmal, L::AnyScript, L::Norway, 0x0414},
    {L::NorwegianNynorsk, L::AnyScript, L::Norway, 0x0814},
    {L::Danish, L::AnyScript, L::Denmark, 0x0406},
    {L::Finnish, L::AnyScript, L::Finland, 0x040b},
    {L::Icelandic, L::AnyScript, L::Iceland, 0x040f},
    {L::Faroese, L::AnyScript, L::FaroeIslands, 0x0438},
    {L::Greek, L::AnyScript, L::Greece, 0x0408},
    {L::Turkish, L::AnyScript, L::Turkey, 0x041f},
    {L::Polish, L::AnyScript, L::Poland, 0x0415},
    {L::Czech, L::AnyScript, L::CzechRepublic, 0x0405},
    {L::Slovak, L::AnyScript, L::Slovakia, 0x041b},
    {L::Hungarian, L::AnyScript, L::Hungary, 0x040e},
    {L::Romanian, L::AnyScript, L::Romania, 0x0418},
    {L::Romanian, L::AnyScript, L::Moldova, 0x0818},
    {L::Russian, L::AnyScript, L::Russia, 0x0419},
    {L::Russian, L::AnyScript, L::Moldova, 0x0819},
    {L::Ukrainian, L::AnyScript, L::Ukraine, 0x0422},
    {L::Belarusian, L::AnyScript, L::Belarus, 0x0423},
    {L::Bulgarian, L::AnyScript, L::Bulgaria, 0x0402},
    {L::Croatian, L::AnyScript, L::Croatia, 0x041a},
    {L::Croatian, L::AnyScript, L::BosniaAndHerzegovina, 0x101a},
    {L::Serbian, L::LatinScript, L::Serbia, 0x241a},
    {L::Serbian, L::CyrillicScript, L::Serbia, 0x281a},
    {L::Serbian, L::LatinScript, L::BosniaAndHerzegovina, 0x181a},
    {L::Serbian, L::CyrillicScript, L::BosniaAndHerzegovina, 0x1c1a},
    {L::Serbian, L::LatinScript, L::Montenegro, 0x2c1a},
    {L::Serbian, L::CyrillicScript, L::Montenegro, 0x301a},
    {L::Serbian, L::CyrillicScript, L::AnyTerritory, 0x281a},
    {L::Bosnian, L::CyrillicScript, L::BosniaAndHerzegovina, 0x201a},
    {L::Bosnian, L::AnyScript, L::BosniaAndHerzegovina, 0x141a},
    {L::Slovenian, L::AnyScript, L::Slovenia, 0x0424},
    {L::Estonian, L::AnyScript, L::Estonia, 0x0425},
    {L::Latvian, L::AnyScript, L::Latvia, 0x0426},
    {L::Lithuanian, L::AnyScript, L::Lithuania, 0x0427},
    {L::Albanian, L::AnyScript, L::Albania, 0x041c},
    {L::Macedonian, L::AnyScript, L::Macedonia, 0x042f},
    {L::Hebrew, L::AnyScript, L::Israel, 0x040d},
    {L::Arabic, L::AnyScript, L::SaudiArabia, 0x0401},
    {L::Arabic, L::AnyScript, L::Iraq, 0x0801},
    {L::Arabic, L::AnyScript, L::Egypt, 0x0c01},
    {L::Arabic, L::AnyScript, L::Libya, 0x1001},
    {L::Arabic, L::AnyScript, L::Algeria, 0x1401},
    {L::Arabic, L::AnyScript, L::Morocco, 0x1801},
    {L::Arabic, L::AnyScript, L::Tunisia, 0x1c01},
    {L::Arabic, L::AnyScript, L::Oman, 0x2001},
    {L::Arabic, L::AnyScript, L::Yemen, 0x2401},
    {L::Arabic, L::AnyScript, L::Syria, 0x2801},
    {L::Arabic, L::AnyScript, L::Jordan, 0x2c01},
    {L::Arabic, L::AnyScript, L::Lebanon, 0x3001},
    {L::Arabic, L::AnyScript, L::Kuwait, 0x3401},
    {L::Arabic, L::AnyScript, L::UnitedArabEmirates, 0x3801},
    {L::Arabic, L::AnyScript, L::Bahrain, 0x3c01},
    {L::Arabic, L::AnyScript, L::Qatar, 0x4001},
    {L::Persian, L::AnyScript, L::Iran, 0x0429},
    {L::Urdu, L::AnyScript, L::Pakistan, 0x0420},
    {L::Hindi, L::AnyScript, L::India, 0x0439},
    {L::Bengali, L::AnyScript, L::India, 0x0445},
    {L::Bengali, L::AnyScript, L::Bangladesh, 0x0845},
    {L::Punjabi, L::AnyScript, L::India, 0x0446},
    {L::Gujarati, L::AnyScript, L::India, 0x0447},
    {L::Tamil, L::AnyScript, L::India, 0x0449},
    {L::Telugu, L::AnyScript, L::India, 0x044a},
    {L::Kannada, L::AnyScript, L::India, 0x044b},
    {L::Malayalam, L::AnyScript, L::India, 0x044c},
    {L::Marathi, L::AnyScript, L::India, 0x044e},
    {L::Nepali, L::AnyScript, L::Nepal, 0x0461},
    {L::Sinhala, L::AnyScript, L::SriLanka, 0x045b},
    {L::Thai, L::AnyScript, L::Thailand, 0x041e},
    {L::Lao, L::AnyScript, L::Laos, 0x0454},
    {L::Khmer, L::AnyScript, L::Cambodia, 0x0453},
    {L::Vietnamese, L::AnyScript, L::Vietnam, 0x042a},
    {L::Indonesian, L::AnyScript, L::Indonesia, 0x0421},
    {L::Malay, L::AnyScript, L::Malaysia, 0x043e},
    {L::Malay, L::AnyScript, L::Brunei, 0x083e},
    {L::Filipino, L::AnyScript, L::Philippines, 0x0464},
    {L::Japanese, L::AnyScript, L::Japan, 0x0411},
    {L::Korean, L::AnyScript, L::SouthKorea, 0x0412},
    {L::Chinese, L::AnyScript, L::China, 0x0804},
    {L::Chinese, L::AnyScript, L::Taiwan, 0x0404},
    {L::Chinese, L::AnyScript, L::HongKong, 0x0c04},
    {L::Chinese, L::AnyScript, L::Singapore, 0x1004},
    {L::Chinese, L::AnyScript, L::Macao, 0x1404},
    {L::Chinese, L::TraditionalChineseScript, L::AnyTerritory, 0x0404},
    {L::Catalan, L::AnyScript, L::Spain, 0x0403},
    {L::Basque, L::AnyScript, L::Spain, 0x042d},
    {L::Galician, L::AnyScript, L::Spain, 0x0456},
    {L::Welsh, L::AnyScript, L::UnitedKingdom, 0x0452},
    {L::Irish, L::AnyScript, L::Ireland, 0x083c},
    {L::Maltese, L::AnyScript, L::Malta, 0x043a},
    {L::Luxembourgish, L::AnyScript, L::Luxembourg, 0x046e},
    {L::Afrikaans, L::AnyScript, L::SouthAfrica, 0x0436},
    {L::Swahili, L::AnyScript, L::Kenya, 0x0441},
    {L::Amharic, L::AnyScript, L::Ethiopia, 0x045e},
    {L::Georgian, L::AnyScript, L::Georgia, 0x0437},
    {L::Armenian, L::AnyScript, L::Armenia, 0x042b},
    {L::Azerbaijani, L::CyrillicScript, L::Azerbaijan, 0x082c},
    {L::Azerbaijani, L::AnyScript, L::Azerbaijan, 0x042c},
    {L::Kazakh, L::AnyScript, L::Kazakhstan, 0x043f},
    {L::Kyrgyz, L::AnyScript, L::Kyrgyzstan, 0x0440},
    {L::Uzbek, L::CyrillicScript, L::Uzbekistan, 0x0843},
    {L::Uzbek, L::AnyScript, L::Uzbekistan, 0x0443},
    {L::Tatar, L::AnyScript, L::Russia, 0x0444},
    {L::Mongolian, L::AnyScript, L::Mongolia, 0x0450},
    {L::Pashto, L::AnyScript, L::Afghanistan, 0x0463},
};

// wanted is the row's script and have is the locale's. An AnyScript row fits every locale, so a
// script-specific row must come before the AnyScript row of the same language and territory.
// Azerbaijani in Cyrillic finds 0x082c first, while a Latin locale skips that row and lands on
// 0x042c.
bool scriptFits(QLocale::Script wanted, QLocale::Script have) { return wanted == QLocale::AnyScript || wanted == have; }

} // namespace

int WindowsLanguageId(const QLocale& locale) {
    const QLocale::Language language = locale.language();
    if (language == QLocale::C)
        return 0x0409;
    const QLocale::Script script = locale.script();
    const QLocale::Territory territory = locale.territory();
    // Pass one needs language and territory both to match. Serbian in Cyrillic for Serbia skips
    // the Latin row 0x241a, whose script does not fit, and returns 0x281a.
    for (const LocaleEntry& e : kLocales) {
        if (e.language == language && e.territory == territory && scriptFits(e.script, script))
            return e.id;
    }
    // Pass two takes a row of the language that has no territory. Chinese in traditional script
    // for a territory without a row returns 0x0404 here, rather than 0x0804 from the first Chinese
    // row.
    for (const LocaleEntry& e : kLocales) {
        if (e.language == language && e.territory == QLocale::AnyTerritory && scriptFits(e.script, script))
            return e.id;
    }
    // Pass three takes the first row of the language whose script fits: English for Germany gives
    // 0x0409, and Spanish for an unlisted territory gives 0x0c0a, the Spain row leading that
    // block. Serbian in Latin for an unlisted territory misses the Cyrillic row in pass two and
    // gets 0x241a here.
    for (const LocaleEntry& e : kLocales) {
        if (e.language == language && scriptFits(e.script, script))
            return e.id;
    }
    // A language with no fitting row gives 0.
    return 0;
}

// The mask keeps the low 16 bits, so the text is never longer than four digits or negative: 0x409
// gives "0409" and -1 gives "ffff".
QString LanguageIdText(int languageId) {
    return QStringLiteral("%1").arg(languageId & 0xffff, 4, 16, QLatin1Char('0'));
}

// Reads the default locale on every call, so a later QLocale::setDefault changes the result.
int UserLanguageId() { return WindowsLanguageId(QLocale()); }

int AnsiCodePageOf(int languageId) {
    // Whole ids come first, because these rows need another code page than the rest of their
    // language.
    switch (languageId) {
    case 0x0c1a:
    case 0x1c1a:
    case 0x281a:
    case 0x301a: // Serbian, Cyrillic
    case 0x201a: // Bosnian, Cyrillic
    case 0x082c: // Azerbaijani, Cyrillic
    case 0x0843: // Uzbek, Cyrillic
        // Without this check these ids would reach the low-bits switch: 0x281a would fall into
        // 0x1a and get 1250, as the Latin row 0x241a does, and 0x082c and 0x0843 would get 1254.
        return 1251;
    // All Chinese ids share the low bits 0x04, which the second switch maps to 936. So 0x0404,
    // 0x0c04 and 0x1404 must be caught here to get 950; 0x0804 and 0x1004 give 936 either way.
    case 0x0804:
    case 0x1004: return 936;
    case 0x0404:
    case 0x0c04:
    case 0x1404: return 950;
    default: break;
    }
    // The low ten bits drop the territory: 0x0419 and 0x0819 both give 0x19 and so 1251, and
    // 0x241a gives 0x1a and so 1250.
    switch (languageId & 0x3ff) {
    case 0x05:
    case 0x0e:
    case 0x15:
    case 0x18:
    case 0x1a:
    case 0x1b:
    case 0x1c:
    case 0x24: return 1250;
    case 0x02:
    case 0x19:
    case 0x22:
    case 0x23:
    case 0x2f:
    case 0x3f:
    case 0x40:
    case 0x44:
    case 0x50: return 1251;
    case 0x08: return 1253;
    case 0x1f:
    case 0x2c:
    case 0x43: return 1254;
    case 0x0d: return 1255;
    case 0x01:
    case 0x20:
    case 0x29:
    case 0x63: return 1256;
    case 0x25:
    case 0x26:
    case 0x27: return 1257;
    // 0x042a is the only table row with these bits; 1258 is the top of the range that codePageName
    // names "windows-" for Qt.
    case 0x2a: return 1258;
    // 874 lies outside 1250 to 1258, as 932, 936 and 949 do, so codePageName gives "CP874" to Qt
    // as well as to iconv.
    case 0x1e: return 874;
    case 0x11: return 932;
    case 0x04: return 936;
    case 0x12: return 949;
    case 0x03:
    case 0x06:
    case 0x07:
    case 0x09:
    case 0x0a:
    case 0x0b:
    case 0x0c:
    case 0x0f:
    case 0x10:
    case 0x13:
    case 0x14:
    case 0x16:
    case 0x1d:
    case 0x21:
    case 0x2d:
    case 0x36:
    case 0x38:
    case 0x3a:
    case 0x3c:
    case 0x3e:
    case 0x41:
    case 0x52:
    case 0x56:
    case 0x64:
    // This group includes 0x09 and 0x07, so every English and German row gives 1252.
    case 0x6e: return 1252;
    // Low bits without a case give 0, and DecodeFileBytes then tries 1252 itself. Among the
    // table's rows, Hindi 0x0439 and the other Indian-language ids, Georgian 0x0437 and Armenian
    // 0x042b get 0 this way.
    default: return 0;
    }
}

} // namespace agTranslator
