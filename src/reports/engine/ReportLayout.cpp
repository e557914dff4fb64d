/*
 * Implements the layout's lookups and setters by object name, and the fluent builder that appends
 * bands and objects. Every name-based setter goes through FindObject, which scans the bands in
 * order and returns the first object of that name, so with duplicate names only the first is ever
 * reached. LayoutBuilder holds the layout and a current font; objects go into the band added last,
 * and Font, Numeric and Hidden change the object added last. Build moves the layout out, leaving
 * the builder's copy moved-from.
 */
#include "reports/engine/ReportLayout.h"

#include <QFileInfo>

namespace ReportEngine {

// The pointer addresses an element of a band's vector, so adding objects to that band can
// invalidate it.
ReportObject* Layout::FindObject(const QString& name) {
    for (Band& band : bands)
        for (ReportObject& object : band.objects)
            if (object.name == name)
                return &object;
    return nullptr;
}

const ReportObject* Layout::FindObject(const QString& name) const {
    // The const overload reuses the search; the search itself changes nothing.
    return const_cast<Layout*>(this)->FindObject(name);
}

bool Layout::SetText(const QString& name, const QString& text) {
    ReportObject* o = FindObject(name);
    if (o)
        o->text = text;
    return o != nullptr;
}

// A name belonging to a non-chart object also gives false, leaving its background unchanged.
bool Layout::SetChartBackground(const QString& name, const QColor& color) {
    ReportObject* o = FindObject(name);
    if (!o || o->kind != ObjectKind::Chart)
        return false;
    o->background = color;
    return true;
}

bool Layout::SetVisible(const QString& name, bool visible) {
    ReportObject* o = FindObject(name);
    if (o)
        o->visible = visible;
    return o != nullptr;
}

bool Layout::SetDisplayFormat(const QString& name, const DisplayFormat& format) {
    ReportObject* o = FindObject(name);
    if (o)
        o->format = format;
    return o != nullptr;
}

// Only the tag changes; the format's kind, pattern and decimal separator stay.
bool Layout::SetTag(const QString& name, const QString& tag) {
    ReportObject* o = FindObject(name);
    if (o)
        o->format.tag = tag;
    return o != nullptr;
}

// The path must name an existing file that decodes as an image; otherwise the designed picture
// stays.
bool Layout::LoadPicture(const QString& name, const QString& path) {
    ReportObject* o = FindObject(name);
    if (!o || path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QImage image(path);
    if (image.isNull())
        return false;
    o->picture = image;
    return true;
}

void Layout::ForEachObject(const std::function<void(ReportObject&)>& visit) {
    for (Band& band : bands)
        for (ReportObject& object : band.objects)
            visit(object);
}

LayoutBuilder::LayoutBuilder(const QString& name) {
    m_layout.name = name;
    // Objects added before any Font call get 9 pt DejaVu Sans.
    m_font = QFont(QStringLiteral("DejaVu Sans"), 9);
}

LayoutBuilder& LayoutBuilder::Page(const QPageLayout& page) {
    m_layout.page = page;
    return *this;
}

LayoutBuilder& LayoutBuilder::AddBand(BandKind kind, double height, const QString& name, const QString& groupField) {
    Band band;
    band.kind = kind;
    band.height = height;
    band.name = name;
    band.groupField = groupField;
    m_layout.bands.push_back(std::move(band));
    return *this;
}

LayoutBuilder& LayoutBuilder::Stretch(bool on) {
    // Before any band is added, Stretch has no effect.
    if (!m_layout.bands.empty())
        m_layout.bands.back().stretch = on;
    return *this;
}

ReportObject& LayoutBuilder::Add(ObjectKind kind, const QString& name, const QRectF& rect, const QString& text) {
    // An object added before any band gets a master data band as tall as the object's bottom: a
    // rect at top 2, height 6 gives height 8.
    if (m_layout.bands.empty())
        AddBand(BandKind::MasterData, rect.bottom());
    ReportObject o;
    o.kind = kind;
    o.name = name;
    o.rect = rect;
    o.text = text;
    o.font = m_font;
    m_layout.bands.back().objects.push_back(std::move(o));
    // The reference is valid only until the band's next object is added, so callers set fields at
    // once.
    return m_layout.bands.back().objects.back();
}

LayoutBuilder& LayoutBuilder::Text(const QString& name, const QRectF& rect, const QString& text,
                                   Qt::Alignment alignment) {
    // Text objects default to left and vertical centre, while memos always start left and top.
    Add(ObjectKind::Text, name, rect, text).alignment = alignment;
    return *this;
}

LayoutBuilder& LayoutBuilder::Memo(const QString& name, const QRectF& rect, const QString& text) {
    Add(ObjectKind::Memo, name, rect, text).alignment = Qt::AlignLeft | Qt::AlignTop;
    return *this;
}

LayoutBuilder& LayoutBuilder::Picture(const QString& name, const QRectF& rect, const QImage& picture) {
    Add(ObjectKind::Picture, name, rect, QString()).picture = picture;
    return *this;
}

LayoutBuilder& LayoutBuilder::Chart(const QString& name, const QRectF& rect, const QString& category,
                                    const QString& value) {
    ReportObject& o = Add(ObjectKind::Chart, name, rect, QString());
    o.chartCategory = category;
    o.chartValue = value;
    return *this;
}

LayoutBuilder& LayoutBuilder::Line(const QString& name, const QRectF& rect) {
    Add(ObjectKind::Line, name, rect, QString());
    return *this;
}

LayoutBuilder& LayoutBuilder::Font(const QFont& font) {
    m_font = font;
    // The font applies both to the object added last and to every object added afterwards.
    if (!m_layout.bands.empty() && !m_layout.bands.back().objects.empty())
        m_layout.bands.back().objects.back().font = font;
    return *this;
}

LayoutBuilder& LayoutBuilder::Numeric(const QString& format, const QString& tag) {
    // Without any object yet, the call changes nothing.
    if (!m_layout.bands.empty() && !m_layout.bands.back().objects.empty()) {
        DisplayFormat& f = m_layout.bands.back().objects.back().format;
        f.kind = DisplayFormat::Numeric;
        f.format = format;
        f.tag = tag;
    }
    return *this;
}

LayoutBuilder& LayoutBuilder::Hidden() {
    if (!m_layout.bands.empty() && !m_layout.bands.back().objects.empty())
        m_layout.bands.back().objects.back().visible = false;
    return *this;
}

LayoutBuilder& LayoutBuilder::Variable(const QString& name, const QString& expression) {
    // A variable of the same name is replaced, since QHash::insert overwrites.
    m_layout.SetVariable(name, expression);
    return *this;
}

} // namespace ReportEngine
