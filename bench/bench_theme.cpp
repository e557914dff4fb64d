// Theming a window of 60 own buttons (in three panels) when it is shown, against setting the same
// properties by hand before the same show. Target: the themed show under 5 ms, the theming alone a
// small part of it.
//
// Pairs to compare (same window, same values):
//   BM_ShowThemed          vs BM_ShowSettingDirectly   (hide, reset the colours, then show)
//   BM_ApplyThemeToForm    vs BM_SetPropertiesDirectly (the properties alone, no show)
// Figures: BM_ShowThemed and BM_ApplyThemeToForm in milliseconds (limit 5 ms).

#include "support/RatioMain.h"
#include "core/util/ColorUtils.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/panel/VelmorPanel.h"
#include "widgets/theme/VelmorThemesMan.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// 60 buttons split over 3 panels makes 20 per panel, laid out by i / 5 and i % 5 in 4 rows of 5.
constexpr int kButtons = 60;

// Written to the temporary folder as bench.thm. Its ThemeName must match the name given in
// install, and role=* is the entry for buttons with no other role entry.
const char* const kTheme = "[roles]\r\n"
                           "ThemeName=Bench\r\n"
                           "class=panel\r\nrole=header\r\ncolor=#d5e1ee\r\nstartcolor=#f8fbfd\r\n"
                           "gradientstyle=topbottom\r\n"
                           "class=panel\r\nrole=details\r\ncolor=#f2f6fa\r\n"
                           "class=panel\r\nrole=bottombuttons\r\ncolor=#d5e1ee\r\nstartcolor=#eef4f9\r\n"
                           "gradientstyle=topbottom\r\n"
                           "class=button\r\nrole=itemcmd\r\ncolor=#dce7f2\r\nstyle=tool\r\ncornerradious=6\r\n"
                           "altitude=3\r\nfontsize=10\r\nhottrackcolor=#fff4d6\r\n"
                           "class=button\r\nrole=*\r\ncolor=#e4edf6\r\nstyle=modern\r\nfontsize=10\r\n";

// Owns the window and the theme manager. The buttons and panels vectors are pointers only, because
// each widget is owned by its Qt parent and goes with the window.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TVelmorThemesMan> man;
    std::unique_ptr<QWidget> window;
    std::vector<TVelmorButton*> buttons;
    std::vector<TVelmorPanel*> panels;

    Fixture() {
        // The theme file must exist before install, because install points the manager at this
        // folder and selects the theme by name.
        QFile f(dir.filePath(QStringLiteral("bench.thm")));
        if (f.open(QIODevice::WriteOnly))
            f.write(kTheme);
        f.close();
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        auto* column = new QVBoxLayout(window.get());
        const char* roles[] = {"header", "details", "bottombuttons"};
        for (const char* role : roles) {
            auto* p = new TVelmorPanel(window.get());
            p->SetRole(QLatin1String(role));
            auto* grid = new QGridLayout(p);
            for (int i = 0; i < kButtons / 3; ++i) {
                auto* b = new TVelmorButton(p);
                // Odd-indexed buttons get the itemcmd role and even ones get none, so half take
                // the itemcmd entry and half take the role=* entry.
                b->SetRole(i % 2 ? QStringLiteral("itemcmd") : QString());
                // buttons.size() keeps counting across the panels, so the captions run from Item 0
                // to Item 59.
                b->SetCaption(QStringLiteral("Item %1").arg(buttons.size()));
                grid->addWidget(b, i / 5, i % 5);
                buttons.push_back(b);
            }
            column->addWidget(p);
            panels.push_back(p);
        }
        install();
    }

    // Builds a fresh manager each time it is called. The constructor calls it, and so does
    // BM_ShowSettingDirectly after it drops the manager.
    void install() {
        man = std::make_unique<TVelmorThemesMan>();
        man->SetDirectory(dir.path());
        man->SetThemeName(QStringLiteral("Bench"));
    }

    // What the window's layout gives (a pixel-sized font among it), so that every pass has the whole
    // theme to apply, font sizes included.
    void reset() {
        QFont design = window->font();
        // A pixel-sized QFont reports pointSize() as -1, so the size check in the font lambda
        // below never matches after a reset.
        design.setPixelSize(12);
        for (TVelmorButton* b : buttons) {
            b->SetColor(Colors::clBtnFace);
            b->SetStyle(VelmorButtons::bsNormal);
            b->setFont(design);
        }
        for (TVelmorPanel* p : panels)
            p->SetColor(Colors::clBtnFace);
    }

    // The same values the theme gives, set by hand through the same writers.
    void setDirectly() {
        // Skips the setFont call only when the point size already matches and the font was set
        // explicitly (WA_SetFont); otherwise it sets the font.
        static const auto font = [](QWidget* w, int size) {
            QFont f = w->font();
            if (f.pointSize() == size && w->testAttribute(Qt::WA_SetFont))
                return;
            f.setPointSize(size);
            w->setFont(f);
        };
        for (TVelmorButton* b : buttons) {
            const bool cmd = b->Role() == QLatin1String("itemcmd");
            // Buttons with the itemcmd role take one colour and the rest take the other, just as
            // the theme has one button entry for itemcmd and one for everything else.
            const ColorRef c(cmd ? 0xF2E7DC : 0xF6EDE4);
            b->SetColor(c);
            b->SetShadowColor(VCLUtils::AdjustColorBrightness(c, -20));
            b->SetLightColor(VCLUtils::AdjustColorBrightness(c, 20));
            b->SetHotTrackColor(VCLUtils::AdjustColorBrightness(c, 30));
            // The down colour copies the shadow just set, so SetShadowColor must come before this
            // line.
            b->SetColorWhenDown(b->ShadowColor());
            font(b, 10);
            if (cmd) {
                b->SetCornerRadious(6);
                b->SetAltitude(3);
                // This replaces the hot-track colour set a few lines above for itemcmd buttons, as
                // the theme's own hottrackcolor does for that role.
                b->SetHotTrackColor(ColorRef(0xD6F4FF));
                b->SetStyle(VelmorButtons::bsTool);
            } else {
                b->SetStyle(VelmorButtons::bsModern);
            }
        }
        for (TVelmorPanel* p : panels) {
            const bool details = p->Role() == QLatin1String("details");
            p->SetColor(ColorRef(details ? 0xFAF6F2 : 0xEEE1D5));
            // Only the details panel stays flat. The header and bottom-button panels also get a
            // start colour and a top-to-bottom gradient.
            if (!details) {
                p->SetStartColor(ColorRef(p->Role() == QLatin1String("header") ? 0xFDFBF8 : 0xF9F4EE));
                p->SetGradientStyle(TVelmorPanel::gsTopBottom);
            }
        }
    }
};

// A pointer rather than a static, so main can destroy the widgets at the end while the
// QApplication still exists.
std::unique_ptr<Fixture> g_fixture;
Fixture& fixture() {
    // Built on first use, by which time main has created the QApplication.
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void BM_ShowThemed(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Hiding and resetting are untimed, so each timed show starts from the same unthemed
        // window.
        state.PauseTiming();
        f.window->hide();
        f.reset();
        state.ResumeTiming();
        f.window->show(); // the manager themes it on its show event
    }
    // Left hidden so the next benchmark starts from the same state.
    f.window->hide();
}
BENCHMARK(BM_ShowThemed)->Unit(benchmark::kMillisecond);

void BM_ShowSettingDirectly(benchmark::State& state) {
    Fixture& f = fixture();
    // Without a manager, show() only shows the window, and the properties come from setDirectly
    // alone.
    f.man.reset(); // no show filter
    for (auto _ : state) {
        state.PauseTiming();
        f.window->hide();
        f.reset();
        state.ResumeTiming();
        f.setDirectly();
        f.window->show();
    }
    f.window->hide();
    // The manager is reinstalled so that any benchmark run after this one gets themed shows again.
    f.install();
}
BENCHMARK(BM_ShowSettingDirectly)->Unit(benchmark::kMillisecond);

void BM_ApplyThemeToForm(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        // Themes the window straight away, without a show. The manager made by install supplies
        // the selected theme.
        VelmorThemesMan::ApplyThemeToForm(f.window.get());
    }
}
BENCHMARK(BM_ApplyThemeToForm)->Unit(benchmark::kMillisecond);

void BM_SetPropertiesDirectly(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        f.setDirectly();
    }
}
BENCHMARK(BM_SetPropertiesDirectly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Defaults to the offscreen platform so the benchmark runs without a display, but a platform
    // the caller has already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The second list names the two timed figures with their 5 ms limit.
    const int rc =
        Bench::RunWithRatios(argc, argv,
                             {{QStringLiteral("BM_ShowThemed"), QStringLiteral("BM_ShowSettingDirectly"), 0},
                              {QStringLiteral("BM_ApplyThemeToForm"), QStringLiteral("BM_SetPropertiesDirectly"), 0}},
                             {{QStringLiteral("BM_ShowThemed"), 5.0}, {QStringLiteral("BM_ApplyThemeToForm"), 5.0}});
    // The fixture's widgets are destroyed here, before app goes out of scope.
    g_fixture.reset();
    return rc;
}
