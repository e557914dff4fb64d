/*
 * Turns a report layout and its rows into prepared pages, then draws those pages on a painter, a
 * PDF writer or a printer. Report::BeginPrepare copies the layout into the result and builds a
 * Preparer, which compiles every text into literal and expression segments, opens the rows and
 * starts page 1. PrepareMore then feeds it batches of main rows until Step reports the end. Each
 * row may open or close groups, adds to the aggregates and charts, places the master and detail
 * bands and starts a new page when the body is full. Finish places the summary and fills in the
 * page count. RenderPage, ExportPdf and PrintReport only read the prepared result.
 */
#include "reports/engine/Report.h"

#include "reports/engine/ReportChart.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>
#include <limits>

namespace ReportEngine {

namespace {

// Kept in the prepared texts in place of the total page count, which is known only after the last
// page. Finish swaps in the count, and RenderPage draws "?" instead while preparation is still
// under way.
const QString kTotalPagesMark = QStringLiteral("\x01TP\x01");

// Name is an identifier without a data set; it is resolved at evaluation by the value callback,
// then the layout variables, then the fields.
enum class SegKind { Literal, Field, Name, Aggregate, Page, TotalPages, Date, Time };
enum class AggFn { Sum, Avg, Count };

struct Segment {
    // A compiled text is a run of segments: the text outside brackets as written, and one segment
    // for each bracketed expression.
    SegKind kind = SegKind::Literal;
    QString text; // literal, field or name
    int dataset = -1; // field: 0 main, 1 detail, -1 either (detail first)
    int agg = -1; // aggregate: index into the aggregate definitions
};

struct AggDef {
    // The compiler adds one definition for each aggregate it meets, so the same SUM in two objects
    // gets two accumulators.
    AggFn fn = AggFn::Sum;
    Segment arg; // a field (or a bare name)
};

struct Acc {
    // Only values that are not null are counted; Avg is sum divided by count.
    double sum = 0;
    qint64 count = 0;
};

struct CompiledObject {
    QVector<Segment> segments;
    // single holds for "[SUM(Amount)]" but not for "Total: [SUM(Amount)]", where the literal makes
    // two segments.
    bool single = false; // the text is one expression: formatted by the display format
    bool constant = true;
};

// "ds."field"" or "ds.field" or "field".
Segment FieldRef(const QString& expr, const Layout& layout) {
    Segment s;
    s.kind = SegKind::Name;
    // Worked example: with a main data set named "Orders", 'Orders."Amount"' gives Field, data set
    // 0, "Amount". The data set name is matched case-insensitively. Text without a dot, with a
    // leading dot, or with a prefix naming neither set stays a Name holding the whole trimmed
    // text.
    QString e = expr.trimmed();
    const int dot = e.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QString ds = e.left(dot).trimmed();
        QString field = e.mid(dot + 1).trimmed();
        // The quotes are stripped only when both are present.
        if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
            field = field.mid(1, field.size() - 2);
        if (ds.compare(layout.mainDataSetName, Qt::CaseInsensitive) == 0) {
            s.kind = SegKind::Field;
            s.dataset = 0;
            s.text = field;
            return s;
        }
        if (ds.compare(layout.detailDataSetName, Qt::CaseInsensitive) == 0) {
            s.kind = SegKind::Field;
            s.dataset = 1;
            s.text = field;
            return s;
        }
    }
    s.text = e;
    return s;
}

// A variable expression "<ds.\"field\">" or "[field]" or a bare field.
Segment VariableRef(const QString& expression, const Layout& layout) {
    QString e = expression.trimmed();
    // Brackets are stripped only as a matching pair at both ends.
    if ((e.startsWith(QLatin1Char('<')) && e.endsWith(QLatin1Char('>'))) ||
        (e.startsWith(QLatin1Char('[')) && e.endsWith(QLatin1Char(']'))))
        e = e.mid(1, e.size() - 2);
    Segment s = FieldRef(e, layout);
    // Data set -1 makes evaluation try the detail row first, then the main row.
    if (s.kind == SegKind::Name) {
        s.kind = SegKind::Field; // a variable names a field, never another variable
        s.dataset = -1;
    }
    return s;
}

class Compiler {
public:
    explicit Compiler(const Layout& layout) : m_layout(layout) {}
    std::vector<AggDef> aggs;

    CompiledObject Compile(const QString& text) {
        // Each '[' is closed by the next ']', so brackets do not nest. An unmatched '[' makes the
        // rest of the text a literal. Worked example: "Total: [SUM(Amount)] kg" gives Literal
        // "Total: ", Aggregate, Literal " kg".
        CompiledObject c;
        int pos = 0;
        while (pos < text.size()) {
            const int open = text.indexOf(QLatin1Char('['), pos);
            const int close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
            if (open < 0 || close < 0) {
                c.segments.append({SegKind::Literal, text.mid(pos)});
                break;
            }
            if (open > pos)
                c.segments.append({SegKind::Literal, text.mid(pos, open - pos)});
            c.segments.append(Expression(text.mid(open + 1, close - open - 1)));
            c.constant = false;
            pos = close + 1;
        }
        c.single = c.segments.size() == 1 && c.segments.first().kind != SegKind::Literal;
        return c;
    }

private:
    Segment Expression(const QString& raw) {
        const QString e = raw.trimmed();
        const QString upper = e.toUpper();
        Segment s;
        // The keywords are compared in upper case, so "page#" and "Page#" also match.
        if (upper == QLatin1String("PAGE#")) {
            s.kind = SegKind::Page;
            return s;
        }
        if (upper == QLatin1String("TOTALPAGES#")) {
            s.kind = SegKind::TotalPages;
            return s;
        }
        if (upper == QLatin1String("PRINTDATE")) {
            s.kind = SegKind::Date;
            return s;
        }
        if (upper == QLatin1String("PRINTTIME")) {
            s.kind = SegKind::Time;
            return s;
        }
        // The argument runs to the last ')', so "COUNT()" gives an empty argument, which
        // Accumulate counts at every row.
        static const QRegularExpression agg(QStringLiteral("^(SUM|AVG|COUNT)\\s*\\((.*)\\)$"),
                                            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = agg.match(e);
        if (m.hasMatch()) {
            AggDef def;
            const QString fn = m.captured(1).toUpper();
            def.fn = fn == QLatin1String("SUM") ? AggFn::Sum : fn == QLatin1String("AVG") ? AggFn::Avg : AggFn::Count;
            def.arg = ArgumentRef(m.captured(2));
            s.kind = SegKind::Aggregate;
            // The segment refers to its definition by position in aggs.
            s.agg = int(aggs.size());
            aggs.push_back(def);
            return s;
        }
        Segment ref = FieldRef(e, m_layout);
        if (ref.kind == SegKind::Name && m_layout.variables.contains(ref.text))
            return ref; // resolved at evaluation (the callback is asked first)
        return ref;
    }

    Segment ArgumentRef(const QString& raw) {
        // An argument that names a layout variable becomes the field that variable names. Worked
        // example: with a variable "Qty" set to <Lines."Qty"> and "Lines" as the detail set name,
        // SUM(<Qty>) sums field Qty of the detail rows.
        QString e = raw.trimmed();
        if (e.startsWith(QLatin1Char('<')) && e.endsWith(QLatin1Char('>')))
            e = e.mid(1, e.size() - 2);
        const auto it = m_layout.variables.constFind(e);
        if (it != m_layout.variables.constEnd())
            return VariableRef(it.value(), m_layout);
        return FieldRef(e, m_layout);
    }

    const Layout& m_layout;
};

bool IsNumber(const QVariant& v) {
    // Only these stored types count as numbers; a string of digits is shown as plain text by
    // FormatValue.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

QString PlainText(const QVariant& v) {
    // Null or invalid values give an empty text. Dates and times follow the system locale, and
    // floating values keep 15 significant digits, so 2.5 gives "2.5".
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate: return QLocale().toString(v.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime: return QLocale().toString(v.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QTime: return QLocale().toString(v.toTime(), QLocale::LongFormat);
    case QMetaType::Double:
    case QMetaType::Float: {
        QString t = QString::number(v.toDouble(), 'g', 15);
        return t;
    }
    default: return v.toString();
    }
}

// Reference device for measuring: 254 dots per inch, so one dot is a tenth of a millimetre.
const QImage& MeasureDevice() {
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        // 10000 dots per metre is 10 per millimetre, the factor TextHeightMm uses both ways.
        img.setDotsPerMeterX(10000);
        img.setDotsPerMeterY(10000);
        return img;
    }();
    return device;
}

double TextHeightMm(const ReportObject& o, const QString& text) {
    // Worked example: a 40 mm wide object is measured 400 dots wide. The height bound is so large
    // that only the wrapped text height counts, and it is divided by 10 to return millimetres.
    QFontMetricsF fm(o.font, &MeasureDevice());
    const QRectF r =
        fm.boundingRect(QRectF(0, 0, o.rect.width() * 10.0, 1e7), int(o.alignment) | Qt::TextWordWrap, text);
    return r.height() / 10.0;
}

class Preparer : public detail::PrepareRun {
public:
    Preparer(const Layout& layout, RowSource* main, RowSource* detail, const ValueCallback& callback,
             PreparedReport& out)
        : m_layout(layout), m_main(main), m_detail(detail), m_callback(callback), m_out(out), m_compiler(layout) {}

    // Opens the rows and starts page 1; false with error.
    bool Start(QString* error) {
        // The print time is fixed once, so every page shows the same date and time.
        m_out.printed = QDateTime::currentDateTime();
        Compile();
        // The page height is the paint rectangle (the page inside its margins) in millimetres. The
        // page footers' heights are reserved at the bottom of every page.
        const QRectF paint = m_layout.page.paintRect(QPageLayout::Millimeter);
        m_pageHeight = paint.height();
        m_footerHeight = 0;
        for (int b : m_pageFooters)
            m_footerHeight += m_layout.bands[b].height;

        // Without main rows, m_more stays false, so the first Step goes straight to Finish: one
        // page with titles, headers, summaries and footers.
        if (m_main && !m_main->Open()) {
            *error = m_main->error();
            return false;
        }
        if (m_main)
            Index(m_main->Fields(), m_mainIndex);

        NewPage(true);
        m_first = true;
        m_more = m_main ? m_main->Next() : false;
        return true;
    }

    // Returns 0 when main rows remain, 1 when finished and -1 on a detail error. At most `rows`
    // main rows are read per call.
    int Step(int rows, QString* error) override {
        for (int n = 0; m_more && n < rows; ++n) {
            // Group breaks: a change on level L closes the groups from the innermost up to L.
            int changed = -1;
            // Worked example: with groups Country then City, a row that changes only City gives
            // changed = 1; only City's footer and header are placed. On the first row changed is
            // 0, so every group opens.
            QVector<QVariant> values(int(m_groups.size()));
            for (int g = 0; g < int(m_groups.size()); ++g) {
                values[g] = FieldValue(m_groups[g].field, 0);
                if (changed < 0 && (m_first || values[g] != m_groups[g].value))
                    changed = g;
            }
            if (changed >= 0) {
                // Footers of the closing groups are placed before their values and accumulators
                // are reset below.
                if (!m_first)
                    CloseGroups(changed);
                for (int g = changed; g < int(m_groups.size()); ++g) {
                    m_groups[g].value = values[g];
                    // Only the reopened groups start from zero; outer groups keep adding.
                    m_groups[g].accs.assign(m_compiler.aggs.size(), Acc{});
                    if (m_groups[g].header >= 0)
                        Place(m_groups[g].header);
                }
            }
            m_first = false;
            // Adding before the master bands are placed means a master band's aggregates include
            // its own row.
            Accumulate(0);
            AddChartRow();
            for (int b : m_masters)
                Place(b);
            if (m_detail && !m_details.empty()) {
                // The detail rows are opened again for each main row, with a function reading the
                // current main row's fields.
                if (!m_detail->Open([this](const QString& f) { return FieldValue(f, 0); })) {
                    *error = m_detail->error();
                    return -1;
                }
                // The detail field index is built once, at the first open.
                if (m_detailIndex.isEmpty())
                    Index(m_detail->Fields(), m_detailIndex);
                // While set, unqualified names resolve to detail fields first, and FieldValue
                // answers for data set 1.
                m_inDetail = true;
                while (m_detail->Next()) {
                    Accumulate(1);
                    for (int b : m_details)
                        Place(b);
                }
                m_inDetail = false;
            }
            // The footer of a group shows the last row of the group: keep it before reading on.
            m_lastRow.resize(m_mainIndex.size());
            // Only group footers read the kept row, so it is copied only when groups exist.
            if (!m_groups.empty())
                for (int i = 0; i < int(m_lastRow.size()); ++i)
                    m_lastRow[i] = m_main->Value(i);
            m_more = m_main->Next();
        }
        if (m_more)
            return 0;
        Finish();
        return 1;
    }

private:
    struct Group {
        // header and footer are band indices, -1 when the layout has no such band; value is the
        // group's current field value.
        QString field;
        int header = -1;
        int footer = -1;
        QVariant value;
        std::vector<Acc> accs;
    };

    void Finish() {
        // When no row was read, m_first is still true and no group footer is placed.
        m_atEnd = true;
        if (!m_first)
            CloseGroups(0);
        for (int b : m_summaries)
            Place(b);
        FinishPage();

        const int total = m_out.pages.size();
        // Worked example: a 12-page report gets "12" in every text holding the mark, on every
        // page.
        if (m_usesTotalPages) {
            const QString count = QString::number(total);
            for (PreparedPage& page : m_out.pages)
                for (PlacedBand& band : page.bands)
                    for (QString& t : band.texts)
                        if (t.contains(kTotalPagesMark))
                            t.replace(kTotalPagesMark, count);
        }
        m_out.complete = true;
    }

    struct Chart {
        // The key identifies the chart object by band and object index; index maps each category
        // text to its position in the series.
        quint32 key;
        CompiledObject category, value;
        QHash<QString, int> index;
    };

    // Every main row adds its value to the bar of its category.
    void AddChartRow() {
        // Runs once per main row, before its detail rows. The category joins literals and
        // evaluated segments as plain text; the value sums the non-literal segments as numbers. A
        // category seen before adds to its bar. Worked example: rows (Food, 10), (Drink, 5),
        // (Food, 3) give Food 13 and Drink 5.
        for (Chart& c : m_charts) {
            QString category;
            for (const Segment& s : c.category.segments)
                category += s.kind == SegKind::Literal ? s.text : PlainText(SegmentValue(s, &m_summaryAccs));
            double value = 0;
            for (const Segment& s : c.value.segments)
                if (s.kind != SegKind::Literal)
                    value += SegmentValue(s, &m_summaryAccs).toDouble();
            ChartSeries& series = m_out.charts[c.key];
            const auto it = c.index.constFind(category);
            if (it != c.index.constEnd()) {
                series.values[it.value()] += value;
            } else {
                c.index.insert(category, int(series.categories.size()));
                series.categories.append(category);
                series.values.append(value);
            }
        }
    }

    void Compile() {
        // Objects that are not text get an empty entry, so m_compiled[b][i] always matches
        // band.objects[i].
        m_compiled.resize(m_layout.bands.size());
        for (int b = 0; b < int(m_layout.bands.size()); ++b) {
            const Band& band = m_layout.bands[b];
            for (const ReportObject& o : band.objects) {
                CompiledObject c = (o.kind == ObjectKind::Text || o.kind == ObjectKind::Memo)
                                       ? m_compiler.Compile(o.text)
                                       : CompiledObject{};
                for (const Segment& s : c.segments)
                    if (s.kind == SegKind::TotalPages)
                        m_usesTotalPages = true;
                if (o.kind == ObjectKind::Chart && o.visible) {
                    // The size of m_compiled[b] here is the object's own index, because one entry
                    // is pushed per object below.
                    const quint32 key = PreparedReport::ChartKey(b, int(m_compiled[b].size()));
                    m_charts.push_back(
                        Chart{key, m_compiler.Compile(o.chartCategory), m_compiler.Compile(o.chartValue), {}});
                    m_out.charts.insert(key, ChartSeries{});
                }
                m_compiled[b].push_back(std::move(c));
            }
            switch (band.kind) {
            case BandKind::ReportTitle: m_titles.push_back(b); break;
            case BandKind::PageHeader: m_pageHeaders.push_back(b); break;
            case BandKind::ColumnHeader: m_columnHeaders.push_back(b); break;
            case BandKind::MasterData: m_masters.push_back(b); break;
            case BandKind::DetailData: m_details.push_back(b); break;
            case BandKind::Summary: m_summaries.push_back(b); break;
            case BandKind::PageFooter: m_pageFooters.push_back(b); break;
            // Group bands share one Group per field, matched case-insensitively. Groups are
            // ordered by the first band met, and Step treats the first group as the outermost.
            case BandKind::GroupHeader: GroupFor(band.groupField).header = b; break;
            case BandKind::GroupFooter: GroupFor(band.groupField).footer = b; break;
            }
        }
        // Accumulators are sized only now, because compiling every band adds to aggs.
        m_summaryAccs.assign(m_compiler.aggs.size(), Acc{});
        for (Group& g : m_groups)
            g.accs.assign(m_compiler.aggs.size(), Acc{});
        for (int i = 0; i < int(m_compiler.aggs.size()); ++i)
            m_aggDataset.push_back(m_compiler.aggs[i].arg.dataset);
    }

    Group& GroupFor(const QString& field) {
        for (Group& g : m_groups)
            if (g.field.compare(field, Qt::CaseInsensitive) == 0)
                return g;
        m_groups.push_back(Group{field});
        return m_groups.back();
    }

    static void Index(const QStringList& fields, QHash<QString, int>& index) {
        // Keys are lower-cased so lookups ignore case; with duplicate field names the later one
        // wins.
        index.clear();
        for (int i = 0; i < fields.size(); ++i)
            index.insert(fields[i].toLower(), i);
    }

    // The field of the main (0) or detail (1) row; after the last row the kept last main row.
    QVariant FieldValue(const QString& field, int dataset) const {
        // Unknown fields give an invalid QVariant. Detail fields answer only inside the detail
        // loop; main fields come from the kept row while group footers are placed.
        if (dataset == 1) {
            if (!m_detail || !m_inDetail)
                return {};
            const auto it = m_detailIndex.constFind(field.toLower());
            return it == m_detailIndex.constEnd() ? QVariant() : m_detail->Value(it.value());
        }
        if (!m_main)
            return {};
        const auto it = m_mainIndex.constFind(field.toLower());
        if (it == m_mainIndex.constEnd())
            return {};
        if (m_useLastRow)
            return m_lastRow.value(it.value());
        return m_main->Value(it.value());
    }

    QVariant AnyField(const QString& field) const {
        // Inside the detail loop a field the detail rows also have is read from them.
        if (m_inDetail && m_detailIndex.contains(field.toLower()))
            return FieldValue(field, 1);
        return FieldValue(field, 0);
    }

    QVariant SegmentValue(const Segment& s, const std::vector<Acc>* accs) const {
        // For Field and Name the callback is asked first, and an empty optional falls through.
        // accs may be null only when no aggregate is evaluated, as for aggregate arguments, which
        // are never aggregates.
        switch (s.kind) {
        case SegKind::Literal: return s.text;
        case SegKind::Field:
            if (m_callback) {
                if (std::optional<QVariant> v = m_callback(s.text))
                    return *v;
            }
            return s.dataset < 0 ? AnyField(s.text) : FieldValue(s.text, s.dataset);
        case SegKind::Name: {
            if (m_callback) {
                if (std::optional<QVariant> v = m_callback(s.text))
                    return *v;
            }
            const auto it = m_layout.variables.constFind(s.text);
            if (it != m_layout.variables.constEnd())
                return SegmentValue(VariableRef(it.value(), m_layout), accs);
            return AnyField(s.text);
        }
        case SegKind::Aggregate: {
            const Acc& a = (*accs)[s.agg];
            switch (m_compiler.aggs[s.agg].fn) {
            case AggFn::Sum: return a.sum;
            // Average over no counted values is 0.
            case AggFn::Avg: return a.count ? a.sum / double(a.count) : 0.0;
            case AggFn::Count: return a.count;
            }
            return {};
        }
        // The page being filled is the last one, so its count is its 1-based number.
        case SegKind::Page: return m_out.pages.size();
        case SegKind::TotalPages: return kTotalPagesMark;
        case SegKind::Date: return QLocale().toString(m_out.printed.date(), QLocale::ShortFormat);
        case SegKind::Time: return QLocale().toString(m_out.printed.time(), QLocale::ShortFormat);
        }
        return {};
    }

    void Accumulate(int dataset) {
        // Each aggregate counts at the rows of one data set only. Worked example: an unqualified
        // SUM(Amount) adds at each detail row when the detail set has a field "Amount", and at
        // each main row otherwise.
        for (int i = 0; i < int(m_compiler.aggs.size()); ++i) {
            const AggDef& def = m_compiler.aggs[i];
            const int ds = m_aggDataset[i];
            // A field of either set counts at the detail rows when the detail set has it.
            const bool detailField = ds == 1 || (ds < 0 && m_detailIndex.contains(def.arg.text.toLower()));
            if ((dataset == 1) != detailField)
                continue;
            double value = 0;
            bool counts = true;
            // COUNT with an empty argument counts every row. Otherwise null or invalid values are
            // skipped and do not count toward Avg either; other values that are not numbers add 0
            // but still count.
            if (def.fn != AggFn::Count || !def.arg.text.isEmpty()) {
                // A field named with its data set sums the stored values, not the text a value callback
                // shows for it (a quantity "1,5" or "1.234,5" would not read back as a number).
                const bool stored = def.arg.kind == SegKind::Field && def.arg.dataset >= 0;
                const QVariant v = stored ? FieldValue(def.arg.text, def.arg.dataset) : SegmentValue(def.arg, nullptr);
                counts = !v.isNull() && v.isValid();
                value = v.toDouble();
            }
            if (!counts)
                continue;
            m_summaryAccs[i].sum += value;
            ++m_summaryAccs[i].count;
            // Every open group adds, so each group's totals cover the rows since it opened.
            for (Group& g : m_groups) {
                g.accs[i].sum += value;
                ++g.accs[i].count;
            }
        }
    }

    void CloseGroups(int level) {
        // Footers are placed from the innermost group out to `level`, each with its own
        // accumulators and the kept last row; both are reset afterward.
        m_useLastRow = true;
        for (int g = int(m_groups.size()) - 1; g >= level; --g) {
            m_currentAccs = &m_groups[g].accs;
            if (m_groups[g].footer >= 0)
                Place(m_groups[g].footer);
        }
        m_currentAccs = nullptr;
        m_useLastRow = false;
    }

    PlacedBand Instance(int b) {
        const Band& band = m_layout.bands[b];
        // Inside CloseGroups the closing group's totals are used; elsewhere, the report totals.
        const std::vector<Acc>* accs = m_currentAccs ? m_currentAccs : &m_summaryAccs;
        PlacedBand placed;
        placed.band = b;
        placed.height = band.height;
        const int n = int(band.objects.size());
        placed.texts.resize(n);
        for (int i = 0; i < n; ++i) {
            const ReportObject& o = band.objects[i];
            const CompiledObject& c = m_compiled[b][i];
            // Hidden objects and objects that are not text keep an empty text.
            if (c.segments.isEmpty() || !o.visible)
                continue;
            if (c.single) {
                placed.texts[i] = FormatValue(SegmentValue(c.segments.first(), accs), o.format);
                continue;
            }
            QString text;
            // Each expression is formatted with the object's format, and literals stay as written.
            // Worked example: "Qty: [Qty]" with "%.2f" and 3 gives "Qty: 3.00".
            for (const Segment& s : c.segments)
                text += s.kind == SegKind::Literal ? s.text : FormatValue(SegmentValue(s, accs), o.format);
            placed.texts[i] = text;
        }
        if (band.stretch)
            Stretch(band, placed);
        return placed;
    }

    // Grown memos push what lies below them down; rows held only by invisible objects close up.
    static void Stretch(const Band& band, PlacedBand& placed) {
        // Worked example: in a 30 mm band, a hidden object at 10–15 mm overlapped by nothing
        // visible is a 5 mm gap. An object at 20 mm moves up 5, and the band becomes 25 mm high.
        const int n = int(band.objects.size());
        QVector<float> shift(n, 0), grow(n, 0);
        bool moved = false;
        // Spans of invisible objects not covered by any visible one are gaps.
        QVector<QPair<double, double>> gaps;
        for (const ReportObject& o : band.objects)
            if (!o.visible)
                gaps.append({o.rect.top(), o.rect.bottom()});
        for (const ReportObject& o : band.objects) {
            if (!o.visible)
                continue;
            QVector<QPair<double, double>> rest;
            for (const auto& g : gaps) {
                // A visible object keeps only the parts of a gap above and below it.
                if (o.rect.bottom() <= g.first || o.rect.top() >= g.second) {
                    rest.append(g);
                    continue;
                }
                if (g.first < o.rect.top())
                    rest.append({g.first, o.rect.top()});
                if (g.second > o.rect.bottom())
                    rest.append({o.rect.bottom(), g.second});
            }
            gaps = rest;
        }
        // Merge overlapping gaps so none counts twice.
        std::sort(gaps.begin(), gaps.end());
        QVector<QPair<double, double>> merged;
        for (const auto& g : gaps) {
            if (!merged.isEmpty() && g.first <= merged.last().second)
                merged.last().second = std::max(merged.last().second, g.second);
            else
                merged.append(g);
        }
        double removed = 0;
        for (const auto& g : merged)
            removed += g.second - g.first;
        // Each object moves up by every gap lying wholly above its top.
        for (int i = 0; i < n; ++i) {
            const ReportObject& o = band.objects[i];
            double up = 0;
            for (const auto& g : merged)
                if (g.second <= o.rect.top() + 1e-6)
                    up += g.second - g.first;
            if (up > 0) {
                shift[i] = float(-up);
                moved = true;
            }
        }
        // Memos taller than designed.
        double extra = 0;
        for (int i = 0; i < n; ++i) {
            const ReportObject& o = band.objects[i];
            if (!o.visible || o.kind != ObjectKind::Memo || placed.texts[i].isEmpty())
                continue;
            const double need = TextHeightMm(o, placed.texts[i]);
            // Worked example: a memo designed at 0–10 mm that needs 14 mm grows 4, and every
            // object starting at or below 10 mm moves down 4.
            if (need > o.rect.height()) {
                const double g = need - o.rect.height();
                grow[i] = float(g);
                moved = true;
                for (int j = 0; j < n; ++j)
                    if (j != i && band.objects[j].rect.top() >= o.rect.bottom() - 1e-6)
                        shift[j] += float(g);
                extra = std::max(extra, g);
            }
        }
        double bottom = 0;
        for (int i = 0; i < n; ++i) {
            const ReportObject& o = band.objects[i];
            if (o.visible)
                bottom = std::max(bottom, o.rect.bottom() + shift[i] + grow[i]);
        }
        // The larger of two heights is kept: the lowest visible bottom after moving, or the
        // designed height minus the gaps plus the largest growth.
        placed.height = std::max(bottom, band.height - removed + extra);
        // Empty shift and grow mean designed positions; RenderPage and ObjectRect check for this.
        if (moved) {
            placed.shift = shift;
            placed.grow = grow;
        }
    }

    // The report title opens the first page, above its page header.
    void NewPage(bool first = false) {
        // m_bodyStart lets Place tell a page holding only headers from one with body bands.
        m_out.pages.append(PreparedPage{});
        m_y = 0;
        m_inHeader = true;
        if (first)
            for (int b : m_titles)
                Put(Instance(b));
        for (int b : m_pageHeaders)
            Put(Instance(b));
        for (int b : m_columnHeaders)
            Put(Instance(b));
        m_inHeader = false;
        m_bodyStart = m_y;
    }

    void FinishPage() {
        // Worked example: on a 277 mm paint height with 10 mm of footers, the footers start at 267
        // mm, wherever the body ended.
        double y = m_pageHeight - m_footerHeight;
        for (int b : m_pageFooters) {
            PlacedBand p = Instance(b);
            p.top = y;
            y += p.height;
            m_out.pages.last().bands.append(std::move(p));
        }
    }

    void Put(PlacedBand&& p) {
        p.top = m_y;
        m_y += p.height;
        m_out.pages.last().bands.append(std::move(p));
    }

    void Place(int b) {
        PlacedBand p = Instance(b);
        // A page breaks only when the band would reach the footer area and the body already holds
        // a band. A band taller than the body is placed on a fresh page anyway rather than
        // breaking again. The 1e-6 allows for rounding.
        if (m_y + p.height > m_pageHeight - m_footerHeight + 1e-6 && m_y > m_bodyStart) {
            FinishPage();
            NewPage();
            // The new page's number is known only now.
            if (HasPageNumber(b))
                p = Instance(b);
        }
        Put(std::move(p));
    }

    bool HasPageNumber(int b) const {
        for (const CompiledObject& c : m_compiled[b])
            for (const Segment& s : c.segments)
                if (s.kind == SegKind::Page)
                    return true;
        return false;
    }

    const Layout& m_layout;
    RowSource* m_main;
    RowSource* m_detail;
    const ValueCallback& m_callback;
    PreparedReport& m_out;
    Compiler m_compiler;
    std::vector<std::vector<CompiledObject>> m_compiled;
    std::vector<int> m_titles, m_pageHeaders, m_columnHeaders, m_masters, m_details, m_summaries, m_pageFooters;
    std::vector<Group> m_groups;
    std::vector<Acc> m_summaryAccs;
    std::vector<int> m_aggDataset;
    const std::vector<Acc>* m_currentAccs = nullptr;
    QHash<QString, int> m_mainIndex, m_detailIndex;
    QVector<QVariant> m_lastRow;
    std::vector<Chart> m_charts;
    bool m_first = true;
    bool m_more = false;
    bool m_useLastRow = false;
    bool m_inDetail = false;
    bool m_atEnd = false;
    bool m_inHeader = false;
    bool m_usesTotalPages = false;
    double m_pageHeight = 0, m_footerHeight = 0, m_y = 0, m_bodyStart = 0;
};

} // namespace

// Only numeric formats applied to stored numbers are formatted; everything else is plain text.
// Worked example: format "Total %.2f" with 1234.5 and separator "," gives "Total 1234,50". The
// pattern allows text before and after, with no further '%'.
QString FormatValue(const QVariant& value, const DisplayFormat& format) {
    if (format.kind != DisplayFormat::Numeric || !IsNumber(value) || format.format.isEmpty())
        return PlainText(value);
    // One conversion of a floating kind, with flags, width and precision only: anything else would
    // hand printf arguments it does not have.
    static const QRegularExpression pattern(
        QStringLiteral("^([^%]*)%([-+ 0#]{0,4})(\\d{0,3})(?:\\.(\\d{1,2}))?([fFeEgG])([^%]*)$"));
    const QRegularExpressionMatch m = pattern.match(format.format);
    if (!m.hasMatch())
        return PlainText(value);
    const QByteArray spec = ("%" + m.captured(2) + m.captured(3) +
                             (m.captured(4).isEmpty() ? QString() : "." + m.captured(4)) + m.captured(5))
                                .toLatin1();
    QString number = QString::asprintf(spec.constData(), value.toDouble());
    // Only the printed number gets the separator, so dots in the text around it stay.
    if (format.decimalSeparator != QLatin1String("."))
        number.replace(QLatin1Char('.'), format.decimalSeparator);
    return m.captured(1) + number + m.captured(6);
}

QStringList PreparedReport::PageTexts(int page) const {
    // Returns each non-empty text in band and object order; a page out of range gives an empty
    // list.
    QStringList out;
    if (page < 0 || page >= pages.size())
        return out;
    for (const PlacedBand& band : pages[page].bands)
        for (const QString& t : band.texts)
            if (!t.isEmpty())
                out.append(t);
    return out;
}

Report::Report(Layout layout) : m_layout(std::move(layout)) {}
Report::~Report() = default;

bool Report::Prepare() {
    // Runs the whole preparation in one call.
    if (!BeginPrepare())
        return false;
    return PrepareMore(std::numeric_limits<int>::max()) == PrepareState::Done;
}

bool Report::BeginPrepare() {
    // Any earlier run and result are dropped. The layout is copied into the result, so prepared
    // pages keep the layout they were laid out with, and the preparer reads that copy. On failure
    // the error is in m_error and no run is kept, so PrepareMore reports Failed.
    m_run.reset();
    m_error.clear();
    m_prepared = PreparedReport{};
    m_prepared.layout = std::make_shared<const Layout>(m_layout);
    auto preparer = std::make_unique<Preparer>(*m_prepared.layout, m_main, m_detail, m_callback, m_prepared);
    if (!preparer->Start(&m_error)) {
        m_prepared.pages.clear();
        return false;
    }
    m_run = std::move(preparer);
    return true;
}

PrepareState Report::PrepareMore(int rows) {
    // Without a run, a finished report keeps answering Done and a failed one Failed.
    if (!m_run)
        return m_prepared.complete ? PrepareState::Done : PrepareState::Failed;
    const int r = m_run->Step(rows, &m_error);
    if (r == 0)
        return PrepareState::Running;
    m_run.reset();
    if (r < 0) {
        // A failure drops all pages and charts, not only the unfinished ones.
        m_prepared.pages.clear();
        m_prepared.charts.clear();
        return PrepareState::Failed;
    }
    return PrepareState::Done;
}

void RenderPage(const PreparedReport& report, int page, QPainter& painter, double dotsPerMm) {
    // Worked example: at 600 dpi, dotsPerMm is about 23.6. Each visible object is drawn at its
    // designed rectangle moved down by the band's top and its shift, and made taller by its
    // growth.
    if (!report.layout || page < 0 || page >= report.pages.size())
        return;
    const Layout& layout = *report.layout;
    auto px = [dotsPerMm](double mm) { return mm * dotsPerMm; };
    for (const PlacedBand& placed : report.pages[page].bands) {
        const Band& band = layout.bands[placed.band];
        for (int i = 0; i < int(band.objects.size()); ++i) {
            const ReportObject& o = band.objects[i];
            if (!o.visible)
                continue;
            const double shift = placed.shift.isEmpty() ? 0 : placed.shift[i];
            const double grow = placed.grow.isEmpty() ? 0 : placed.grow[i];
            const QRectF r(px(o.rect.left()), px(placed.top + o.rect.top() + shift), px(o.rect.width()),
                           px(o.rect.height() + grow));
            switch (o.kind) {
            case ObjectKind::Text:
            case ObjectKind::Memo: {
                QString text = placed.texts.value(i);
                if (text.isEmpty())
                    break;
                // The page count is not known until preparation is complete.
                if (!report.complete && text.contains(kTotalPagesMark))
                    text.replace(kTotalPagesMark, QStringLiteral("?"));
                painter.setFont(o.font);
                painter.setPen(o.color);
                int flags = int(o.alignment);
                // Memos wrap their text; text objects do not.
                if (o.kind == ObjectKind::Memo)
                    flags |= Qt::TextWordWrap;
                painter.drawText(r, flags, text);
                break;
            }
            case ObjectKind::Picture:
                if (!o.picture.isNull()) {
                    if (o.stretchPicture) {
                        painter.drawImage(r, o.picture);
                    } else {
                        // Pictures that are not stretched keep their aspect ratio and sit at the
                        // top left.
                        QSizeF s = QSizeF(o.picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
                        painter.drawImage(QRectF(r.topLeft(), s), o.picture);
                    }
                }
                break;
            case ObjectKind::Line: {
                QPen pen(o.color);
                // The pen is at least one device dot wide.
                pen.setWidthF(std::max(1.0, px(o.lineWidth)));
                painter.setPen(pen);
                // An object taller than wide draws a vertical line down its left edge; any other
                // draws along its top.
                painter.drawLine(r.topLeft(), o.rect.height() > o.rect.width() ? r.bottomLeft() : r.topRight());
                break;
            }
            case ObjectKind::Chart: {
                // A chart without a prepared series is drawn from an empty one.
                static const ChartSeries none;
                const auto it = report.charts.constFind(PreparedReport::ChartKey(placed.band, i));
                DrawChart(painter, r, o, it == report.charts.constEnd() ? none : it.value());
                break;
            }
            }
        }
    }
}

// Gives the same rectangle RenderPage draws, but in millimetres. placedBand indexes the page's
// placed bands, not the layout's bands; any index out of range gives an empty rectangle.
QRectF ObjectRect(const PreparedReport& report, int page, int placedBand, int object) {
    if (!report.layout || page < 0 || page >= report.pages.size())
        return {};
    const PreparedPage& p = report.pages[page];
    if (placedBand < 0 || placedBand >= p.bands.size())
        return {};
    const PlacedBand& placed = p.bands[placedBand];
    const Band& band = report.layout->bands[placed.band];
    if (object < 0 || object >= int(band.objects.size()))
        return {};
    const ReportObject& o = band.objects[object];
    const double shift = placed.shift.isEmpty() ? 0 : placed.shift[object];
    const double grow = placed.grow.isEmpty() ? 0 : placed.grow[object];
    return QRectF(o.rect.left(), placed.top + o.rect.top() + shift, o.rect.width(), o.rect.height() + grow);
}

namespace {

// from and to are 0-based and inclusive, to < 0 meaning the last page, and are clamped to the
// prepared pages. A new page is started before every page but the first of the whole run, so
// copies follow on directly.
bool RenderAll(const PreparedReport& report, QPagedPaintDevice& device, int copies, QString* error, int from = 0,
               int to = -1) {
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("cannot start the output");
        return false;
    }
    const double dotsPerMm = device.logicalDpiY() / 25.4;
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        const int last = to < 0 ? int(report.pages.size()) - 1 : std::min(to, int(report.pages.size()) - 1);
        for (int page = std::max(0, from); page <= last; ++page) {
            if (!first && !device.newPage()) {
                if (error)
                    *error = QStringLiteral("cannot start a new page");
                painter.end();
                return false;
            }
            first = false;
            RenderPage(report, page, painter, dotsPerMm);
        }
    }
    return painter.end();
}

} // namespace

bool ExportPdf(const PreparedReport& report, const QString& path, QString* error) {
    if (!report.layout) {
        if (error)
            *error = QStringLiteral("nothing prepared");
        return false;
    }
    // QSaveFile writes beside the target, so a failed export leaves any existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Velmor Counterline"));
        writer.setTitle(report.layout->name);
        writer.setResolution(600);
        writer.setPageLayout(report.layout->page);
        if (!RenderAll(report, writer, 1, error)) {
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool PrintReport(const PreparedReport& report, QPrinter& printer, QString* error) {
    if (!report.layout) {
        if (error)
            *error = QStringLiteral("nothing prepared");
        return false;
    }
    // The report's own page layout replaces the printer's.
    printer.setPageLayout(report.layout->page);
    const int copies = std::max(1, printer.copyCount());
    printer.setCopyCount(1); // each copy drawn, so every printing system prints them all
    // The dialog's page numbers are 1-based; a from page of 0 prints all pages.
    const bool range = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    const bool ok = RenderAll(report, printer, copies, error, range ? printer.fromPage() - 1 : 0,
                              range ? printer.toPage() - 1 : -1);
    if (ok && printer.printerState() == QPrinter::Error) {
        if (error)
            *error = QStringLiteral("the printing system refused the job");
        return false;
    }
    return ok;
}

bool PrintReport(const PreparedReport& report, const QString& printerName, int copies, const QString& title,
                 QString* error) {
    // No copies wanted means nothing is printed, and that counts as success.
    if (copies < 1)
        return true;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    // A printer that is unknown, or known by another name, is refused rather than replaced by
    // another printer.
    if (!printer.isValid() || printer.printerName() != printerName) {
        if (error)
            *error = QStringLiteral("printer not found");
        return false;
    }
    printer.setDocName(title);
    printer.setColorMode(QPrinter::Color); // a queue without a driver would otherwise get grey pictures
    printer.setCopyCount(copies);
    return PrintReport(report, printer, error);
}

} // namespace ReportEngine
