// Painting the own button's faces. Figures: microseconds per 100 x 60 face for the rounded tool style
// and for the plain style with glyph and caption, against filling the same image (the least a face
// costs); and one repaint of a window of 60 buttons, which must stay under one fade step (30 ms).
//
// Pairs to compare:
//   BM_FaceTool            vs BM_FillOnly
//   BM_FaceNormalGlyph     vs BM_FillOnly
//   BM_Repaint60Buttons    (absolute: under 30 ms)

#include "support/RatioMain.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/paint/ButtonFace.h"

#include <QApplication>
#include <QGridLayout>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace VelmorButtons;

FaceParams face(TVelmorButtonStyle style) {
    FaceParams f;
    f.width = 100;
    f.height = 60;
    f.style = style;
    f.color = ColorRef(0xC08040);
    f.lightColor = ColorRef(0xF0D0B0);
    f.shadowColor = ColorRef(0x603010);
    f.hotTrackColor = ColorRef(0xFFE0C0);
    f.fadeLevel = 5;
    f.font = QApplication::font();
    return f;
}

void BM_FillOnly(benchmark::State& state) {
    QImage img(100, 60, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        p.fillRect(QRect(0, 0, 100, 60), QColor(0x40, 0x80, 0xC0));
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_FillOnly)->Unit(benchmark::kMicrosecond);

void BM_FaceTool(benchmark::State& state) {
    QImage img(100, 60, QImage::Format_ARGB32_Premultiplied);
    FaceParams f = face(bsTool);
    f.caption = QStringLiteral("Drinks");
    for (auto _ : state) {
        QPainter p(&img);
        PaintButtonFace(p, f);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_FaceTool)->Unit(benchmark::kMicrosecond);

void BM_FaceNormalGlyph(benchmark::State& state) {
    QImage img(100, 60, QImage::Format_ARGB32_Premultiplied);
    FaceParams f = face(bsNormal);
    f.glyph = QImage(QStringLiteral(":/widgets/OK.png"));
    f.glyphCount = 2;
    f.caption = QStringLiteral("&Save order");
    for (auto _ : state) {
        QPainter p(&img);
        PaintButtonFace(p, f);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_FaceNormalGlyph)->Unit(benchmark::kMicrosecond);

// A window of 60 tool-style buttons with glyphs and captions, all repainted at once (what a fade step
// of every button would cost at worst).
void BM_Repaint60Buttons(benchmark::State& state) {
    QWidget window;
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 60; ++i) {
        auto* b = new TVelmorButton(&window);
        b->setFixedSize(100, 60);
        b->SetStyle(i % 2 ? bsTool : bsNormal);
        b->SetKind(TVelmorButton::bkOK);
        b->SetCaption(QStringLiteral("Item %1").arg(i));
        b->SetHotTrackColor(ColorRef(0xFFE0C0));
        grid->addWidget(b, i / 10, i % 10);
    }
    window.show();
    QApplication::processEvents();
    for (auto _ : state)
        window.repaint();
    window.hide();
}
BENCHMARK(BM_Repaint60Buttons)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return Bench::RunWithRatios(argc, argv,
                                {{QStringLiteral("BM_FaceTool"), QStringLiteral("BM_FillOnly"), 0},
                                 {QStringLiteral("BM_FaceNormalGlyph"), QStringLiteral("BM_FillOnly"), 0}});
}
