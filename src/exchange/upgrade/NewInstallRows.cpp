#include "exchange/upgrade/NewDatabase.h"

#include "core/db/Sql.h"
#include "core/db/Transaction.h"

#include <QStringList>

namespace Upgrade {

namespace {

QStringList countries() {
    QStringList list = QStringLiteral(
        "Afghanistan|Albania|Algeria|Andorra|Angola|Argentina|Armenia|Australia|Austria|Azerbaijan|Bahamas|"
        "Bahrain|Bangladesh|Barbados|Belarus|Belgium|Belize|Benin|Bhutan|Bolivia|Bosnia and Herzegovina|"
        "Botswana|Brazil|Brunei|Bulgaria|Burkina Faso|Burundi|Cambodia|Cameroon|Canada|Cape Verde|Chad|Chile|"
        "China|Colombia|Costa Rica|Croatia|Cuba|Cyprus|Czech Republic|Denmark|Dominican Republic|Ecuador|Egypt|"
        "El Salvador|Estonia|Ethiopia|Fiji|Finland|France|Georgia|Germany|Ghana|Greece|Guatemala|Honduras|"
        "Hungary|Iceland|India|Indonesia|Iran|Iraq|Ireland|Israel|Italy|Jamaica|Japan|Jordan|Kazakhstan|Kenya|"
        "Kuwait|Kyrgyzstan|Latvia|Lebanon|Libya|Liechtenstein|Lithuania|Luxembourg|Madagascar|Malaysia|Maldives|"
        "Mali|Malta|Mauritius|Mexico|Moldova|Monaco|Mongolia|Montenegro|Morocco|Mozambique|Namibia|Nepal|"
        "Netherlands|New Zealand|Nicaragua|Niger|Nigeria|North Macedonia|Norway|Oman|Pakistan|Panama|Paraguay|"
        "Peru|Philippines|Poland|Portugal|Qatar|Romania|Russia|Rwanda|Saudi Arabia|Senegal|Serbia|Singapore|"
        "Slovakia|Slovenia|South Africa|South Korea|Spain|Sri Lanka|Sudan|Sweden|Switzerland|Syria|Taiwan|"
        "Tajikistan|Tanzania|Thailand|Tunisia|Turkey|Turkmenistan|Uganda|Ukraine|United Arab Emirates|"
        "United Kingdom|United States|Uruguay|Uzbekistan|Venezuela|Vietnam|Yemen|Zambia|Zimbabwe")
                             .split(QLatin1Char('|'));
    // Key 56 has always been Kuwait's: the version-63 block corrects that row by its key.
    list.swapItemsAt(list.indexOf(QStringLiteral("Kuwait")), 55);
    return list;
}

QStringList states() {
    return QStringLiteral(
               "Alabama|Alaska|Arizona|Arkansas|California|Colorado|Connecticut|Delaware|Florida|Georgia|Hawaii|"
               "Idaho|Illinois|Indiana|Iowa|Kansas|Kentucky|Louisiana|Maine|Maryland|Massachusetts|Michigan|"
               "Minnesota|Mississippi|Missouri|Montana|Nebraska|Nevada|New Hampshire|New Jersey|New Mexico|"
               "New York|North Carolina|North Dakota|Ohio|Oklahoma|Oregon|Pennsylvania|Rhode Island|"
               "South Carolina|South Dakota|Tennessee|Texas|Utah|Vermont|Virginia|Washington|West Virginia|"
               "Wisconsin|Wyoming")
        .split(QLatin1Char('|'));
}

} // namespace

bool InsertNewInstallRows(Db::Database& db, QString* error) {
    try {
        Db::Transaction tx(db);
        Db::Sql::exec(db, QStringLiteral("INSERT INTO DBINFO (PARAM, VAL) VALUES ('version', '57')"));
        Db::Sql::exec(db, QStringLiteral("INSERT INTO DBINFO (PARAM, VAL) VALUES ('name', 'kelta')"));
        for (int media = 0; media <= 3; ++media)
            Db::Sql::exec(db, QStringLiteral("INSERT INTO MEDIAT (MEDIATYPE) VALUES (?)"), {media});
        // Media types 4 and 5 with their pay options come with the upgrade (version 73).
        const QList<std::tuple<QString, int, QString>> payOptions{
            {QStringLiteral("Cash"), 1, QStringLiteral("1")},
            {QStringLiteral("Check"), 2, QStringLiteral("1")},
            {QStringLiteral("Card"), 0, QStringLiteral("0")},
            {QStringLiteral("Client's Account"), 3, QStringLiteral("0")}};
        for (const auto& [name, media, counted] : payOptions)
            Db::Sql::exec(db, QStringLiteral("INSERT INTO PAYOPTION (NAME, MEDIATYPE, COUNTMEDIA) VALUES (?, ?, ?)"),
                          {name, media, counted});
        const QList<std::pair<QString, QString>> poleEvents{
            {QStringLiteral("OnNewOrder"), QStringLiteral("1")},
            {QStringLiteral("OnPrintBill"), QStringLiteral("1")},
            {QStringLiteral("OnShowPaymentWindow"), QStringLiteral("1")},
            {QStringLiteral("OnClosePaymentWindow"), QStringLiteral("1")},
            {QStringLiteral("OnAddPayment"), QStringLiteral("1")},
            {QStringLiteral("OnAddItemToOrder"), QStringLiteral("0")}};
        for (const auto& [code, used] : poleEvents)
            Db::Sql::exec(db, QStringLiteral("INSERT INTO POLEEVENT (CODE, USEEVENT) VALUES (?, ?)"), {code, used});
        const QVariant adminRole = Db::Sql::insertReturning(
            db, QStringLiteral("INSERT INTO SECROLE (NAME) VALUES ('admin') RETURNING SECROLEID"), {},
            QStringLiteral("SECROLEID"));
        Db::Sql::exec(db, QStringLiteral("INSERT INTO SECROLE (NAME) VALUES ('worker')"));
        const QStringList countryNames = countries();
        for (int i = 0; i < countryNames.size(); ++i)
            Db::Sql::exec(db, QStringLiteral("INSERT INTO COUNTRY (COUNTRYID, NAME) VALUES (?, ?)"),
                          {i + 1, countryNames[i]});
        const QStringList stateNames = states();
        for (int i = 0; i < stateNames.size(); ++i)
            Db::Sql::exec(db, QStringLiteral("INSERT INTO STATE (STATEID, NAME) VALUES (?, ?)"),
                          {i + 1, stateNames[i]});
        Db::Sql::exec(db,
                      QStringLiteral("INSERT INTO WORKER (FNAME, LNAME, LOGIN, PWD, ISADMIN, ISCASHIER, ISHOSTESS, "
                                     "ISINVCLERK, ISPURCHMAN, ISWAITRESS, SECROLEID) "
                                     "VALUES ('Admin', 'Admin', ?, ?, '1', '1', '1', '1', '1', '1', ?)"),
                      {QString::fromLatin1(kFirstAdminLogin), QString::fromLatin1(kFirstAdminPassword), adminRole});
        return tx.commit(error);
    } catch (const Db::SqlError& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

} // namespace Upgrade
