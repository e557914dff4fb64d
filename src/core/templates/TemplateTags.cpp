/*
 * Fills tag placeholders in template text and supplies the small text helpers the renderers use.
 * Every value a routine inserts goes through Put, which runs it through GuardInsertedValue before
 * replacing each occurrence of the tag. A "%" beside a delimiter character therefore becomes a
 * private marker until RestoreInsertedText turns it back. PropertyTagValues collects the shop,
 * workstation, worker and order tags into an ordered list from settings, the configuration file
 * and, when connected, the database, and ReplaceTags applies such a list in order. The client
 * routines read fields through a FieldReader, so a data set or any other row source can feed them.
 */
#include "core/templates/TemplateTags.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/db/DataSet.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/services/OrderScreen.h"
#include "core/state/BillValues.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/Codec8.h"
#include "core/text/FastStrings.h"
#include "core/text/ShortDate.h"

#include <QFile>
#include <QLocale>
#include <QTimeZone>

namespace {
namespace templatetags_detail {

// Stands for a "%" of an inserted value until the script step has run.
constexpr QChar kPercentMarker(0xE025);
// Matched as a pair by DeleteTagLine and TrimLeadingLineBreaks, so a lone CR or LF does not count
// as a line break there.
const QString kCrLf = QStringLiteral("\r\n");

// True only when the value holds a "%" and either starts or ends with one or contains any of < > {
// }; for example "50%" is guarded because of its last sign, while "5% off" is left as it is.
bool NeedsGuard(const QString& value) {
    const qsizetype first = value.indexOf(u'%');
    if (first < 0)
        return false;
    // A "%" at either end could join a delimiter character of the template around the tag.
    if (value.startsWith(u'%') || value.endsWith(u'%'))
        return true;
    for (const QChar c : value)
        if (c == u'<' || c == u'>' || c == u'{' || c == u'}')
            return true;
    return false;
}

// Invalid and null variants both give the empty text, which is how a NULL field clears its tag
// instead of leaving it.
QString VariantText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    return value.toString();
}

void Put(QString& text, const QString& tag, const QString& value) {
    FastStrings1::ReplaceAllInPlace(text, tag, POSUtils::GuardInsertedValue(value), false);
}

// Both config readers use section PropSettings and fall back to the empty text or 0 when no
// configuration is loaded.
QString ConfigText(const TVelmorMemIniFile* ini, const char* key) {
    return ini ? ini->ReadString(QStringLiteral("PropSettings"), QLatin1String(key), QString()) : QString();
}

int ConfigInt(const TVelmorMemIniFile* ini, const char* key) {
    return ini ? ini->ReadInteger(QStringLiteral("PropSettings"), QLatin1String(key), 0) : 0;
}

bool Connected() { return HasDataModule() && frmDM().co().isOpen(); }

// An id of 0 stands for none and skips the query, as does a missing or closed data module; a
// missing row also gives the empty text.
QString NameById(const QString& sql, int id) {
    if (id == 0 || !Connected())
        return QString();
    return VariantText(Db::Sql::value(frmDM().co(), sql, {id}));
}

} // namespace templatetags_detail
} // namespace

namespace POSUtils {

namespace td = templatetags_detail;

QString GuardInsertedValue(const QString& value) {
    if (!td::NeedsGuard(value))
        return value;
    QString out = value;
    // Every "%" of the value is swapped, not only the one that triggered the guard, so
    // RestoreInsertedText can turn all of them back with a single replace.
    out.replace(u'%', td::kPercentMarker);
    return out;
}

void RestoreInsertedText(QString& text) {
    if (text.contains(td::kPercentMarker))
        text.replace(td::kPercentMarker, u'%');
}

void ReplaceTagValue(QString& text, const QString& tag, const QVariant& value) {
    td::Put(text, tag, td::VariantText(value));
}

// Example: "a{$name}b" becomes "a<name>b".
void ConvertBraceTags(QString& text) {
    qsizetype pos = text.indexOf(QLatin1String("{$"));
    while (pos >= 0) {
        const qsizetype close = text.indexOf(u'}', pos + 2);
        if (close < 0) {
            // Unclosed: "x{$abc" becomes "x<abc>", and the rewrite ends because the rest of the
            // text has been used as the name.
            text = text.left(pos) + u'<' + text.mid(pos + 2) + u'>';
            return;
        }
        // The closing brace is replaced first so that pos, found in the old text, still points at
        // "{$"; once that pair shrinks to one character the '>' sits at close - 1, so the next
        // search from close starts just past it.
        text.replace(close, 1, u'>');
        text.replace(pos, 2, u'<');
        pos = text.indexOf(QLatin1String("{$"), close);
    }
}

void DeleteTagLine(QString& text, const QString& tag) {
    const qsizetype at = text.indexOf(tag);
    if (tag.isEmpty() || at < 0)
        return;
    // Searches backwards from the tag for the nearest CR LF before it; -1 means the tag is on the
    // first line.
    const qsizetype breakBefore = text.lastIndexOf(td::kCrLf, at); // start of the CR LF before the line
    qsizetype breakAfter = text.indexOf(td::kCrLf, at + tag.size());
    if (breakBefore >= 0) {
        // The line and the break before it; a last line without a break after it goes the same way.
        const qsizetype end = breakAfter < 0 ? text.size() : breakAfter;
        // Example: in "A\r\nB<t>\r\nC" the tag is at 4, breakBefore is 1 and breakAfter is 7, so
        // characters 1 to 6 go and "A\r\nC" remains.
        text.remove(breakBefore, end - breakBefore);
    } else if (breakAfter >= 0) {
        // The first line goes with the break after it.
        text.remove(0, breakAfter + td::kCrLf.size());
    } else {
        // With no break on either side the tag's line is the whole text, so nothing remains.
        text.clear();
    }
}

QString TrimLeadingLineBreaks(const QString& text) {
    qsizetype pos = 0;
    // Steps two characters at a time, the length of the CR LF pair; a lone CR or LF stops the
    // trim.
    while (QStringView(text).mid(pos).startsWith(td::kCrLf))
        pos += 2;
    return text.mid(pos);
}

QString PadText(const QString& text, int width, bool padAfter, QChar fill) {
    // A negative width is clamped to 0, since left with a negative count would return the whole
    // text; the result is then empty.
    if (text.size() >= width)
        return text.left(qMax(width, 0));
    const QString room(width - text.size(), fill);
    // Example: PadText("ab", 5, true, '.') gives "ab..." and with padAfter false "...ab".
    return padAfter ? text + room : room + text;
}

QString RepeatChar(QChar c, int n) { return n > 0 ? QString(n, c) : QString(); }

QString CenterText(const QString& text, int width) {
    if (text.size() >= width)
        return text.left(qMax(width, 0));
    const int room = width - int(text.size());
    // Example: "ab" in width 7 leaves room 5, so 2 blanks go before and 3 after.
    const int before = room / 2;
    return QString(before, u' ') + text + QString(room - before, u' ');
}

QString FormatIsoDateTime(bool withMilliseconds, const QDateTime& moment) {
    // The moment is converted to UTC first, which makes the appended "Z" true whatever time zone
    // the input carried.
    const QDateTime utc = moment.toUTC();
    return utc.toString(withMilliseconds ? QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz")
                                         : QStringLiteral("yyyy-MM-ddThh:mm:ss")) +
           u'Z';
}

QString BoolToFlag(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

QString LoadResourceText(const QString& name) {
    // Paths are tried in this order and the first that opens wins, so a name under :/sql/ hides
    // the same name under :/data/ or the root.
    for (const QString& path :
         {QStringLiteral(":/sql/") + name, QStringLiteral(":/data/") + name, QStringLiteral(":/") + name}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return Codec8::Decode(file.readAll());
    }
    return QString();
}

QString WrapBillText(const QString& text, int width) {
    if (width <= 0)
        return text;
    QString out;
    out.reserve(text.size() + text.size() / qMax(width, 1) * 2 + 2);
    qsizetype lineStart = 0; // in out
    qsizetype lastBreak = -1; // in out: position just after the last break character of the line
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r') {
            out += c;
            // An existing CR or LF starts a new line, so lines already broken in the text are
            // measured on their own.
            lineStart = out.size();
            lastBreak = -1;
            continue;
        }
        out += c;
        if (c == u' ' || c == u'-' || c == u'\t') {
            // The break point is just after the blank, hyphen or tab, so that character stays at
            // the end of the upper line.
            lastBreak = out.size();
            continue;
        }
        // Checked only after a character that is not a break candidate, and a wrap needs a break
        // point on this line; a word longer than width with no break before it stays longer.
        // Example with width 5 and "ab cdef": at "e" the line holds 6 characters, so CR LF goes in
        // at 3, giving "ab \r\ncdef".
        if (out.size() - lineStart > width && lastBreak > lineStart) {
            out.insert(lastBreak, td::kCrLf);
            // lineStart moves past the inserted pair; the characters after lastBreak now open the
            // new line.
            lineStart = lastBreak + 2;
            lastBreak = -1;
        }
    }
    return out;
}

TagValues PropertyTagValues() {
    const ProgramSettings& s = Settings();
    const TVelmorMemIniFile* ini = ConfigIni();
    const LogOnState& logOn = LogOn();
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();

    TagValues v;
    v.reserve(40);
    v.append({QStringLiteral("<propertyname>"), td::ConfigText(ini, "Name")});
    v.append({QStringLiteral("<propertyaddress>"), td::ConfigText(ini, "Adr")});
    v.append({QStringLiteral("<propertystate>"),
              td::NameById(QStringLiteral("select name from State where stateid = ?"), td::ConfigInt(ini, "StateId"))});
    v.append({QStringLiteral("<propertyzip>"), td::ConfigText(ini, "ZIP")});
    v.append({QStringLiteral("<propertycity>"), td::ConfigText(ini, "City")});
    v.append({QStringLiteral("<propertycountry>"),
              td::NameById(QStringLiteral("select name from Country where countryid = ?"),
                           td::ConfigInt(ini, "CountryId"))});
    v.append({QStringLiteral("<propertyphone>"), td::ConfigText(ini, "Phone")});
    v.append({QStringLiteral("<propertyfax>"), td::ConfigText(ini, "Fax")});
    v.append({QStringLiteral("<date>"), DateText::ShortDate(now.date())});
    v.append({QStringLiteral("<time>"), locale.toString(now.time(), QLocale::LongFormat)});
    v.append({QStringLiteral("<branchcode>"), s.BranchCode});
    v.append({QStringLiteral("<propertyvatid>"), s.VATID});
    v.append({QStringLiteral("<propertytaxid>"), s.TaxID});
    v.append({QStringLiteral("<propertywebsite>"), s.Website});
    v.append({QStringLiteral("<propertyemail>"), s.Email});
    v.append({QStringLiteral("<workstationcode>"), logOn.WorkstationCode});
    v.append({QStringLiteral("<workstationname>"), logOn.WorkstationName});
    v.append({QStringLiteral("<datapath>"), HasDataModule() ? frmDM().DataFolder() : QString()});
    v.append({QStringLiteral("<server>"), logOn.LoginUserName});

    QString workerFirst, workerLast;
    // Worker names come from the data module's current row of qryWorkers, so they follow whichever
    // worker that data set is positioned on.
    if (HasDataModule() && frmDM().qryWorkers.isOpen() && !frmDM().qryWorkers.isEmpty()) {
        workerFirst = td::VariantText(frmDM().qryWorkers.value(QStringLiteral("fname")));
        workerLast = td::VariantText(frmDM().qryWorkers.value(QStringLiteral("lname")));
    }
    v.append({QStringLiteral("<workerfirstname>"), workerFirst});
    v.append({QStringLiteral("<workerlastname>"), workerLast});

    const int orderId = Services::OrderScreen().OrderId();
    // An order id of 0 or no connection skips the lookup; then the server tags are not in the list
    // and stay in the text, as they also do when no order row with a worker is found.
    if (orderId != 0 && td::Connected()) {
        QSqlQuery q = Db::Sql::select(frmDM().co(),
                                      QStringLiteral("select w.fname, w.lname, w.login from SOrder o "
                                                     "join Worker w on w.workerid = o.workerid where o.orderid = ?"),
                                      {orderId});
        if (q.next()) {
            v.append({QStringLiteral("<serverfirstname>"), td::VariantText(Db::FieldValue(q, 0))});
            v.append({QStringLiteral("<serverlastname>"), td::VariantText(Db::FieldValue(q, 1))});
            v.append({QStringLiteral("<serverlogin>"), td::VariantText(Db::FieldValue(q, 2))});
        }
    }

    static const char* const taxTags[6] = {"<taxname>",  "<taxname2>", "<taxname3>",
                                           "<taxname4>", "<taxname5>", "<taxname6>"};
    for (int i = 0; i < 6; ++i)
        v.append({QLatin1String(taxTags[i]), s.TaxName[size_t(i)]});
    v.append({QStringLiteral("<tipsname>"), s.TipsName});
    return v;
}

void ReplaceTags(QString& text, const TagValues& values) {
    for (const auto& [tag, value] : values)
        td::Put(text, tag, value);
}

void ReplacePropertyTags(QString& text) { ReplaceTags(text, PropertyTagValues()); }

void ReplaceClientTags(const FieldReader& client, QString& text, int outputMode) {
    // Modes 0 and 1 are the plain-text bills; any other mode inserts street and notes unwrapped
    // and without a trailing break.
    const bool plain = outputMode == 0 || outputMode == 1;
    const int width = BillValues().BillCharsCount;
    auto field = [&](const char* name) { return td::VariantText(client(QLatin1String(name))); };
    auto wrapped = [&](const char* name) {
        const QString value = field(name);
        // In plain mode the CR LF is added even to an empty value, so an empty street still leaves
        // a line break.
        return plain ? WrapBillText(value, width) + td::kCrLf : value;
    };
    static const std::pair<const char*, const char*> simpleFirst[] = {
        {"<clientfirstname>", "fname"}, {"<clientlastname>", "lname"}, {"<clientphone>", "phone"},
        {"<clientfax>", "fax"},         {"<clientmobile>", "mobile"},  {"<clientemail>", "email"},
    };
    for (const auto& [tag, name] : simpleFirst)
        td::Put(text, QLatin1String(tag), field(name));
    td::Put(text, QStringLiteral("<clientstreet1>"), wrapped("street1"));
    td::Put(text, QStringLiteral("<clientstreet2>"), wrapped("street2"));
    static const std::pair<const char*, const char*> simpleNext[] = {
        {"<clientcity>", "city"},
        {"<clientzip>", "zip"},
        {"<clientjobtitle>", "jobtitle"},
        {"<clientcompany>", "company"},
    };
    for (const auto& [tag, name] : simpleNext)
        td::Put(text, QLatin1String(tag), field(name));
    td::Put(text, QStringLiteral("<clientnote>"), wrapped("notes"));
    static const std::pair<const char*, const char*> simpleLast[] = {
        {"<clientcode>", "code"},   {"<clientbarcode>", "barcode"}, {"<clientvatid>", "vatid"},
        {"<clienttaxid>", "taxid"}, {"<clientwebsite>", "website"}, {"<clientterm>", "termc"},
    };
    for (const auto& [tag, name] : simpleLast)
        td::Put(text, QLatin1String(tag), field(name));
    const QVariant birth = client(QStringLiteral("birthdate"));
    td::Put(text, QStringLiteral("<clientbirthdate>"),
            birth.isValid() && !birth.isNull() ? DateText::ShortDate(birth.toDate()) : QString());
    const QVariant balance = client(QStringLiteral("accountbalance"));
    const QVariant limit = client(QStringLiteral("accountlimit"));
    const bool hasBalance = balance.isValid() && !balance.isNull();
    const bool hasLimit = limit.isValid() && !limit.isNull();
    td::Put(text, QStringLiteral("<clientaccountbalance>"),
            hasBalance ? FormatMoney(Db::DecimalValue(balance)) : QString());
    td::Put(text, QStringLiteral("<clientaccountlimit>"), hasLimit ? FormatMoney(Db::DecimalValue(limit)) : QString());
    // The authorised amount is limit minus balance and needs both; when either is null this tag is
    // not replaced and remains in the text. Example: limit 500 and balance 120 give 380.
    if (hasBalance && hasLimit)
        td::Put(text, QStringLiteral("<clientauthorizedamount>"),
                FormatMoney(Db::DecimalValue(limit) - Db::DecimalValue(balance)));
    static const char* const cfields[5][2] = {{"<clientcfield1>", "cfield1"},
                                              {"<clientcfield2>", "cfield2"},
                                              {"<clientcfield3>", "cfield3"},
                                              {"<clientcfield4>", "cfield4"},
                                              {"<clientcfield5>", "cfield5"}};
    for (const auto& f : cfields)
        td::Put(text, QLatin1String(f[0]), field(f[1]));
}

void ReplaceClientTags(const Db::DataSet& client, QString& text, int outputMode) {
    // Adapts the data set to a FieldReader reading its current row; the lambda holds a reference
    // and lives only for this call.
    ReplaceClientTags([&client](const QString& name) { return client.value(name); }, text, outputMode);
}

} // namespace POSUtils
