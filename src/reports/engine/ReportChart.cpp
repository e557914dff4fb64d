/*
 * Draws a bar chart of one ChartSeries into any painter by building a QChart inside a
 * QGraphicsScene that lives only for the call, laying it out at a fixed screen density and then
 * rendering the scene stretched onto the target rectangle. ChartImage reuses DrawChart to produce
 * a raster picture at a chosen density.
 */
#include "reports/engine/ReportChart.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>

namespace ReportEngine {

namespace {

// The chart is laid out at screen density (96 dots per inch) so its fonts and margins keep their
// usual proportions, then scaled into the target.
constexpr double kLayoutDotsPerMm = 96.0 / 25.4;

} // namespace

void DrawChart(QPainter& painter, const QRectF& target, const ReportObject& o, const ChartSeries& series) {
    painter.save();
    painter.fillRect(target, o.background);
    // Returning here after the fill still paints the object's area, so a report drawn without a
    // QApplication keeps its layout; the restore balances the save above.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        painter.restore();
        return;
    }
    // The layout area is in pixels at 96 dpi; for example, a 50 mm wide object is laid out about
    // 189 pixels wide, whatever the target device's density.
    const QRectF area(0, 0, o.rect.width() * kLayoutDotsPerMm, o.rect.height() * kLayoutDotsPerMm);
    // The scene owns the chart once it is added and deletes it at the end of the call; the chart
    // in turn owns the series and axes added to it.
    QGraphicsScene scene;
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundBrush(o.background);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->hide();
    QFont font = o.font;
    // Axis labels use the object's font one point smaller, but never below 5 points: 9 pt gives 8
    // pt, and 5.5 pt gives 5 pt.
    font.setPointSizeF(std::max(5.0, font.pointSizeF() - 1));

    auto* set = new QBarSet(QString());
    set->setColor(QColor(0x3b, 0x6e, 0xa5));
    set->setBorderColor(QColor(0x2a, 0x4f, 0x78));
    // Both bounds start at 0, so the value axis always includes zero: values 3 and 7 give 0..7,
    // and -2 and 5 give -2..5.
    double low = 0, high = 0;
    for (double v : series.values) {
        *set << v;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    auto* bars = new QBarSeries;
    bars->append(set);
    chart->addSeries(bars);
    auto* categories = new QBarCategoryAxis;
    categories->append(series.categories);
    categories->setLabelsFont(font);
    chart->addAxis(categories, Qt::AlignBottom);
    bars->attachAxis(categories);
    auto* values = new QValueAxis;
    values->setLabelsFont(font);
    values->setRange(low, high > low ? high : low + 1); // an empty chart keeps a plain 0..1 axis
    if (high > low)
        values->applyNiceNumbers();
    chart->addAxis(values, Qt::AlignLeft);
    bars->attachAxis(values);

    scene.addItem(chart);
    chart->setGeometry(area);
    scene.setSceneRect(area);
    // The scene is scaled into target ignoring aspect ratio, so the chart fills the object's
    // rectangle on any device.
    scene.render(&painter, target, area, Qt::IgnoreAspectRatio);
    painter.restore();
}

QImage ChartImage(const ReportObject& o, const ChartSeries& series, double dotsPerMm) {
    // The size is truncated to whole pixels, and RGB32 has no alpha, so the background fill covers
    // every pixel.
    QImage image(QSize(int(o.rect.width() * dotsPerMm), int(o.rect.height() * dotsPerMm)), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dotsPerMm * 1000));
    image.setDotsPerMeterY(int(dotsPerMm * 1000));
    image.fill(o.background);
    QPainter painter(&image);
    DrawChart(painter, QRectF(QPointF(0, 0), QSizeF(image.size())), o, series);
    return image;
}

} // namespace ReportEngine
