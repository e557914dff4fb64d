/*
 * Fills a freshly created version-57 database with its starting rows, inside one TryInTransaction
 * call. InsertNewInstallRows writes the version record, media types, pay options, line-display
 * events, the two security roles, countries, states and the first administrator. The admin role is
 * inserted before the worker row, so its key is known when the worker row needs it. Countries and
 * states come from withPinnedKeys, which merges an alphabetical list with names that must sit at
 * fixed keys; each name's list position plus one becomes the key written to the table.
 */
#include "exchange/upgrade/NewDatabase.h"

#include "core/db/RunInTransaction.h"
#include "core/db/Sql.h"

#include <QStringList>
#include <map>

namespace Upgrade {

namespace {

// The other countries and states fill the keys in alphabetical order around the rows the program
// names by key: the tax presets of the property settings, the default cash denominations and amount
// words, and the version-63 block, which names row 56 "Kuwait".
QStringList withPinnedKeys(const QStringList& alphabetical, const std::map<int, QString>& pinned) {
    // Walks the keys from 1. A pinned key takes its pinned name and any other key takes the next
    // unused alphabetical name, so pinned names consume no alphabetical entry. Example with the
    // states: keys 1 to 5 take the first five names, key 6 is British Columbia, and key 7 takes
    // the sixth name.
    QStringList rows;
    qsizetype next = 0;
    // The loop runs while names remain or the current key is pinned. Pinned keys that directly
    // follow the last name are therefore still emitted, but a pinned key separated from them by an
    // unpinned key is never reached.
    for (int key = 1; next < alphabetical.size() || pinned.count(key); ++key)
        rows.append(pinned.count(key) ? pinned.at(key) : alphabetical[next++]);
    return rows;
}

QStringList countries() {
    // Fifteen countries are pinned; the rest fill the keys in between, in the order of the list
    // below.
    const std::map<int, QString> pinned{
        {15, QStringLiteral("Australia")},      {56, QStringLiteral("Kuwait")},
        {77, QStringLiteral("France")},         {103, QStringLiteral("Indonesia")},
        {117, QStringLiteral("Jordan")},        {124, QStringLiteral("Liechtenstein")},
        {129, QStringLiteral("Malaysia")},      {130, QStringLiteral("Maldives")},
        {147, QStringLiteral("Netherlands")},   {148, QStringLiteral("Netherlands Antilles")},
        {169, QStringLiteral("Philippines")},   {194, QStringLiteral("Sri Lanka")},
        {202, QStringLiteral("Switzerland")},   {211, QStringLiteral("Puerto Rico")},
        {221, QStringLiteral("United Kingdom")}};
    // The text is split on '|'. Its order is the key order of the unpinned countries, so inserting
    // or removing a name here moves the key of every unpinned country after it.
    const QStringList others =
        QStringLiteral(
            "Afghanistan|Aland Islands|Albania|Algeria|American Samoa|Andorra|Angola|Anguilla|Antarctica|"
            "Antigua and Barbuda|Argentina|Armenia|Aruba|Austria|Azerbaijan|Bahamas|Bahrain|Bangladesh|Barbados|"
            "Belarus|Belgium|Belize|Benin|Bermuda|Bhutan|Bolivia|Bosnia and Herzegovina|Botswana|Bouvet Island|Brazil|"
            "British Indian Ocean Territory|Brunei|Bulgaria|Burkina Faso|Burundi|Cambodia|Cameroon|Canada|Cape Verde|"
            "Cayman Islands|Central African Republic|Chad|Chile|China|Christmas Island|Cocos (Keeling) Islands|"
            "Colombia|Comoros|Congo|Congo, Democratic Republic|Cook Islands|Costa Rica|Cote d'Ivoire|Croatia|Cuba|"
            "Curacao|Cyprus|Czech Republic|Denmark|Djibouti|Dominica|Dominican Republic|Ecuador|Egypt|El Salvador|"
            "Equatorial Guinea|Eritrea|Estonia|Ethiopia|Falkland Islands|Faroe Islands|Fiji|Finland|French Guiana|"
            "French Polynesia|French Southern Territories|Gabon|Gambia|Georgia|Germany|Ghana|Gibraltar|Greece|"
            "Greenland|Grenada|Guadeloupe|Guam|Guatemala|Guinea|Guinea-Bissau|Guyana|Haiti|Heard and McDonald Islands|"
            "Honduras|Hong Kong|Hungary|Iceland|India|Iran|Iraq|Ireland|Israel|Italy|Jamaica|Japan|Kazakhstan|Kenya|"
            "Kiribati|Kosovo|Kyrgyzstan|Laos|Latvia|Lebanon|Lesotho|Liberia|Libya|Lithuania|Luxembourg|Macau|"
            "Madagascar|Malawi|Mali|Malta|Marshall Islands|Martinique|Mauritania|Mauritius|Mayotte|Mexico|Micronesia|"
            "Moldova|Monaco|Mongolia|Montenegro|Montserrat|Morocco|Mozambique|Myanmar|Namibia|Nauru|Nepal|"
            "New Caledonia|New Zealand|Nicaragua|Niger|Nigeria|Niue|Norfolk Island|North Korea|North Macedonia|"
            "Northern Mariana Islands|Norway|Oman|Pakistan|Palau|Palestine|Panama|Papua New Guinea|Paraguay|Peru|"
            "Pitcairn|Poland|Portugal|Qatar|Reunion|Romania|Russia|Rwanda|Saint Kitts and Nevis|Saint Lucia|"
            "Saint Vincent and the Grenadines|Samoa|San Marino|Sao Tome and Principe|Saudi Arabia|Senegal|Serbia|"
            "Seychelles|Sierra Leone|Singapore|Slovakia|Slovenia|Solomon Islands|Somalia|South Africa|"
            "South Georgia and the South Sandwich Islands|South Korea|South Sudan|Spain|St. Helena|"
            "St. Pierre and Miquelon|Sudan|Suriname|Svalbard and Jan Mayen Islands|Swaziland|Sweden|Syria|Taiwan|"
            "Tajikistan|Tanzania|Thailand|Timor-Leste|Togo|Tokelau|Tonga|Trinidad and Tobago|Tunisia|Turkey|"
            "Turkmenistan|Turks and Caicos Islands|Tuvalu|Uganda|Ukraine|United Arab Emirates|United States|"
            "United States Minor Outlying Islands|Uruguay|Uzbekistan|Vanuatu|Vatican City|Venezuela|Vietnam|"
            "Virgin Islands (British)|Virgin Islands (U.S.)|Wallis and Futuna Islands|Western Sahara|Yemen|Zambia|"
            "Zimbabwe")
            .split(QLatin1Char('|'));
    return withPinnedKeys(others, pinned);
}

QStringList states() {
    // Three provinces are pinned, at keys 6, 53 and 58.
    const std::map<int, QString> pinned{
        {6, QStringLiteral("British Columbia")}, {53, QStringLiteral("Ontario")}, {58, QStringLiteral("Quebec")}};
    // Same scheme as the countries: reordering this list shifts the keys of the unpinned states.
    const QStringList others =
        QStringLiteral(
            "Alabama|Alaska|Alberta|American Samoa|Arizona|Arkansas|California|Colorado|Connecticut|Delaware|"
            "District of Columbia|Florida|Georgia|Guam|Hawaii|Idaho|Illinois|Indiana|Iowa|Kansas|Kentucky|Louisiana|"
            "Maine|Manitoba|Maryland|Massachusetts|Michigan|Minnesota|Mississippi|Missouri|Montana|Nebraska|Nevada|"
            "New Brunswick|New Hampshire|New Jersey|New Mexico|New York|Newfoundland and Labrador|North Carolina|"
            "North Dakota|Northern Mariana Islands|Northwest Territories|Nova Scotia|Nunavut|Ohio|Oklahoma|Oregon|"
            "Pennsylvania|Prince Edward Island|Puerto Rico|Rhode Island|Saskatchewan|South Carolina|South Dakota|"
            "Tennessee|Texas|Utah|Vermont|Virgin Islands|Virginia|Washington|West Virginia|Wisconsin|Wyoming|Yukon")
            .split(QLatin1Char('|'));
    return withPinnedKeys(others, pinned);
}

} // namespace

bool InsertNewInstallRows(Db::Database& db, QString* error) {
    // The result is TryInTransaction's bool, and error receives its message. Every insert below
    // runs inside the lambda it is given.
    return Db::TryInTransaction(
        db,
        [&] {
            // Version 57 is where the upgrade in CreateNewDatabase starts from, so this row has to
            // match the base schema just built.
            Db::Sql::exec(db, QStringLiteral("INSERT INTO DBINFO (PARAM, VAL) VALUES ('version', '57')"));
            Db::Sql::exec(db, QStringLiteral("INSERT INTO DBINFO (PARAM, VAL) VALUES ('name', 'kelta')"));
            // Media types 0 to 3, one row each; the pay options below refer to them.
            for (int media = 0; media <= 3; ++media)
                Db::Sql::exec(db, QStringLiteral("INSERT INTO MEDIAT (MEDIATYPE) VALUES (?)"), {media});
            // Media types 4 and 5 with their pay options come with the upgrade (version 73).
            const QList<std::tuple<QString, int, QString>> payOptions{
                {QStringLiteral("Cash"), 1, QStringLiteral("1")},
                {QStringLiteral("Check"), 2, QStringLiteral("1")},
                {QStringLiteral("Card"), 0, QStringLiteral("0")},
                {QStringLiteral("Client's Account"), 3, QStringLiteral("0")}};
            // Each pay option names one of those media types. Cash and Check are counted
            // (COUNTMEDIA '1'); Card and Client's Account are not.
            for (const auto& [name, media, counted] : payOptions)
                Db::Sql::exec(db,
                              QStringLiteral("INSERT INTO PAYOPTION (NAME, MEDIATYPE, COUNTMEDIA) VALUES (?, ?, ?)"),
                              {name, media, counted});
            const QList<std::pair<QString, QString>> poleEvents{
                {QStringLiteral("OnNewOrder"), QStringLiteral("1")},
                {QStringLiteral("OnPrintBill"), QStringLiteral("1")},
                {QStringLiteral("OnShowPaymentWindow"), QStringLiteral("1")},
                {QStringLiteral("OnClosePaymentWindow"), QStringLiteral("1")},
                {QStringLiteral("OnAddPayment"), QStringLiteral("1")},
                {QStringLiteral("OnAddItemToOrder"), QStringLiteral("0")}};
            // Every listed event is enabled except OnAddItemToOrder.
            for (const auto& [code, used] : poleEvents)
                Db::Sql::exec(db, QStringLiteral("INSERT INTO POLEEVENT (CODE, USEEVENT) VALUES (?, ?)"), {code, used});
            // RETURNING gives the generated key of the admin role, which the first worker row
            // needs for its SECROLEID.
            const QVariant adminRole = Db::Sql::insertReturning(
                db, QStringLiteral("INSERT INTO SECROLE (NAME) VALUES ('admin') RETURNING SECROLEID"), {},
                QStringLiteral("SECROLEID"));
            // The worker role is inserted without reading back its key, since nothing here refers
            // to it.
            Db::Sql::exec(db, QStringLiteral("INSERT INTO SECROLE (NAME) VALUES ('worker')"));
            // Hundreds of rows: each list through one prepared statement.
            const QStringList countryNames = countries();
            // Keys are written explicitly as position plus one, which matches the layout from
            // withPinnedKeys, so each pinned name lands at its fixed number.
            Db::Statement country(db, QStringLiteral("INSERT INTO COUNTRY (COUNTRYID, NAME) VALUES (?, ?)"));
            for (int i = 0; i < countryNames.size(); ++i)
                country.exec({i + 1, countryNames[i]});
            const QStringList stateNames = states();
            Db::Statement state(db, QStringLiteral("INSERT INTO STATE (STATEID, NAME) VALUES (?, ?)"));
            // Same explicit keys for the states, position plus one.
            for (int i = 0; i < stateNames.size(); ++i)
                state.exec({i + 1, stateNames[i]});
            // The first administrator gets all six role flags and the admin role; the login and
            // password come from the header constants.
            Db::Sql::exec(db,
                          QStringLiteral("INSERT INTO WORKER (FNAME, LNAME, LOGIN, PWD, ISADMIN, ISCASHIER, ISHOSTESS, "
                                         "ISINVCLERK, ISPURCHMAN, ISWAITRESS, SECROLEID) "
                                         "VALUES ('Admin', 'Admin', ?, ?, '1', '1', '1', '1', '1', '1', ?)"),
                          {QString::fromLatin1(kFirstAdminLogin), QString::fromLatin1(kFirstAdminPassword), adminRole});
        },
        error);
}

} // namespace Upgrade
