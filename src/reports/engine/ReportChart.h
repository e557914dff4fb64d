#pragma once
// The chart object of the band engine: a bar chart (Qt Charts) of one value by category, laid out
// off-screen at the object's size and drawn into whatever painter renders the page (preview, printer,
// PDF), so all three show the same chart. Without a QApplication (Qt Charts are graphics widgets)
// only the background is drawn.

#include "reports/engine/Report.h"

#include <QImage>
#include <QRectF>

class QPainter;

namespace ReportEngine {

// Draws the chart of object o into target (device units) of the painter; no bars for no categories.
void DrawChart(QPainter& painter, const QRectF& target, const ReportObject& o, const ChartSeries& series);
// The chart as a picture at dotsPerMm (HTML export).
QImage ChartImage(const ReportObject& o, const ChartSeries& series, double dotsPerMm);

} // namespace ReportEngine
