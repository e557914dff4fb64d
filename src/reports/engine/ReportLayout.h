#pragma once
// The band report engine's layout: a page (size, orientation, margins), bands stacked down the page,
// and named objects in each band (text with "[field]" expressions or fixed text, memo, picture, line,
// bar chart).
// Layouts are built in code through LayoutBuilder; there is no designer and no file format.
//
// Lengths are millimetres from the band's top-left corner (inside the page margins).
// Expressions inside "[...]" in a text object's text:
//   [field]  [ds."field"]  [ds.field]    a field of the current row ("Details." for the detail set)
//   [name]                               a report variable, or what the value callback answers
//   [SUM(field)] [AVG(field)] [COUNT()]  aggregates, in group footers and the summary
//   [PAGE#] [TOTALPAGES#]                page number, page count
//   [PRINTDATE] [PRINTTIME]              when the report was prepared
// A variable's expression is a field reference such as "<frDBDataSet.\"Date\">" or "[field]".
// User-interface thread.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace ReportEngine {

enum class BandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    MasterData,
    DetailData,
    GroupHeader,
    GroupFooter,
    Summary,
    PageFooter
};

enum class ObjectKind { Text, Memo, Picture, Line, Chart };

// How a value is shown: numeric kinds format numbers with a printf-style string ("%1.2f", "%g");
// the decimal point is replaced by decimalSeparator. The tag is free text ("invqty" marks quantities).
struct DisplayFormat {
    enum Kind { Other, Numeric };
    Kind kind = Other;
    QString format;
    QString decimalSeparator = QStringLiteral(".");
    QString tag;
};

struct ReportObject {
    QString name;
    ObjectKind kind = ObjectKind::Text;
    QRectF rect; // millimetres within the band
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool visible = true;
    QString text; // text and memo: fixed text with [expressions]
    DisplayFormat format;
    QImage picture; // picture: as designed until a file is loaded
    bool stretchPicture = true; // picture drawn into the whole rectangle (else aspect kept)
    QColor color = Qt::black; // text and line colour
    double lineWidth = 0.2; // millimetres
    // Chart: bars of the value expression summed by the category expression over every main row, in
    // the order the categories first come (e.g. "[RepField]" and "[Total]"); drawn on background.
    QString chartCategory;
    QString chartValue;
    QColor background = Qt::white;
};

struct Band {
    QString name;
    BandKind kind = BandKind::MasterData;
    double height = 0; // millimetres, as designed
    QString groupField; // group header and footer: the field whose change starts a new group
    // The band grows with memos taller than designed, and invisible objects give their rows up, so the
    // objects below move up without gaps.
    bool stretch = false;
    std::vector<ReportObject> objects;
};

class Layout {
public:
    QString name;
    QPageLayout page{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                     QPageLayout::Millimeter};
    std::vector<Band> bands;
    QHash<QString, QString> variables; // name -> expression
    QString mainDataSetName = QStringLiteral("frDBDataSet");
    QString detailDataSetName = QStringLiteral("Details");

    // The object of that name, or null (callers skip what the layout lacks).
    ReportObject* FindObject(const QString& name);
    const ReportObject* FindObject(const QString& name) const;
    // Each returns false when there is no such object (nothing changes).
    bool SetText(const QString& name, const QString& text);
    bool SetVisible(const QString& name, bool visible);
    bool SetDisplayFormat(const QString& name, const DisplayFormat& format);
    bool SetTag(const QString& name, const QString& tag);
    // A file that does not load leaves the picture as designed.
    bool LoadPicture(const QString& name, const QString& path);
    // False when there is no chart of that name.
    bool SetChartBackground(const QString& name, const QColor& color);
    void SetVariable(const QString& name, const QString& expression) { variables.insert(name, expression); }
    void ForEachObject(const std::function<void(ReportObject&)>& visit);
};

// Builds a layout band by band: each object goes into the band added last.
class LayoutBuilder {
public:
    explicit LayoutBuilder(const QString& name);
    LayoutBuilder& Page(const QPageLayout& page);
    LayoutBuilder& AddBand(BandKind kind, double height, const QString& name = {}, const QString& groupField = {});
    LayoutBuilder& Stretch(bool on = true);
    LayoutBuilder& Text(const QString& name, const QRectF& rect, const QString& text,
                        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    LayoutBuilder& Memo(const QString& name, const QRectF& rect, const QString& text);
    LayoutBuilder& Picture(const QString& name, const QRectF& rect, const QImage& picture = {});
    LayoutBuilder& Line(const QString& name, const QRectF& rect);
    LayoutBuilder& Chart(const QString& name, const QRectF& rect, const QString& category, const QString& value);
    // Applied to the object added last.
    LayoutBuilder& Font(const QFont& font);
    LayoutBuilder& Numeric(const QString& format, const QString& tag = {});
    LayoutBuilder& Hidden();
    LayoutBuilder& Variable(const QString& name, const QString& expression);
    Layout Build() { return std::move(m_layout); }
    Layout& Current() { return m_layout; }

private:
    ReportObject& Add(ObjectKind kind, const QString& name, const QRectF& rect, const QString& text);
    Layout m_layout;
    QFont m_font;
};

} // namespace ReportEngine
