/*
 * A shared fixture builds one window of 300 labels, push buttons and check boxes named ctl0 to
 * ctl299, and writes a language file into a temporary folder that maps each of those names to a
 * translated text. Each benchmark first puts the designed texts back with timing paused, then
 * times either the translator or plain setText calls on the same controls. main picks the
 * offscreen platform unless one is set, installs form translation, and runs the pairs through the
 * ratio checks. It then frees the fixture while the application object still exists.
 */
#include "support/RatioMain.h"
// Translating a window of 300 controls when it is shown, against setting the same 300 texts
// directly. Target: translation at most twice the direct way and under 5 ms per show.
//
// Pairs to compare (same window, same texts):
//   BM_ShowTranslated     vs BM_ShowSettingTextsDirectly   (hide, reset, then show)
//   BM_TranslateForm      vs BM_SetTextsDirectly           (the texts alone, no show)

#include "core/i18n/Translator.h"
#include "widgets/i18n/FormTranslator.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kControls = 300;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TagTranslator> translator;
    std::unique_ptr<QWidget> window;
    std::vector<QWidget*> controls;
    QStringList designed;
    QStringList translated;

    Fixture() {
        // The section header must match the form class set on the window below, and each later key
        // matches a control's object name.
        QByteArray file = "[Strings]\nLanguageName=Bench\n[TfrmBench]\nSelf=Bench window\n";
        window = std::make_unique<QWidget>();
        agTranslator::SetFormClass(window.get(), QStringLiteral("TfrmBench"));
        auto* grid = new QGridLayout(window.get());
        for (int i = 0; i < kControls; ++i) {
            QWidget* w = nullptr;
            const QString design = QStringLiteral("Control %1").arg(i);
            // The kind cycles by index: i = 4 gives 4 % 3 = 1, a QPushButton.
            switch (i % 3) {
            case 0: w = new QLabel(design); break;
            case 1: w = new QPushButton(design); break;
            default: w = new QCheckBox(design); break;
            }
            w->setObjectName(QStringLiteral("ctl%1").arg(i));
            // Ten columns per row, so 300 controls fill 30 rows; i = 123 lands at row 12, column
            // 3.
            grid->addWidget(w, i / 10, i % 10);
            controls.push_back(w);
            designed << design;
            translated << QStringLiteral("Steuerelement %1").arg(i);
            // Adds one line per control, such as ctl7=Steuerelement 7, keyed by the object name
            // set above.
            file += "ctl" + QByteArray::number(i) + "=" + translated.last().toUtf8() + "\n";
        }
        // The file is written and closed before the translator is given the folder.
        QFile f(dir.filePath(QStringLiteral("Bench.lng")));
        if (f.open(QIODevice::WriteOnly))
            f.write(file);
        f.close();
        translator = std::make_unique<TagTranslator>();
        translator->SetDirectory(dir.path());
        window->resize(1000, 800);
    }

    // Every control is a QLabel or a QAbstractButton (QPushButton and QCheckBox both derive from
    // it), so the cast is valid for non-labels. texts must hold at least kControls entries.
    void setTexts(const QStringList& texts) {
        for (int i = 0; i < kControls; ++i) {
            QWidget* w = controls[static_cast<size_t>(i)];
            if (auto* label = qobject_cast<QLabel*>(w))
                label->setText(texts.at(i));
            else
                static_cast<QAbstractButton*>(w)->setText(texts.at(i));
        }
    }
};

// Made on first use and freed before the application object goes.
std::unique_ptr<Fixture> g_fixture;
Fixture& fixture() {
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void BM_ShowTranslated(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Hiding and resetting the texts stay out of the timing, so only the show and the
        // translation it triggers are measured.
        state.PauseTiming();
        f.window->hide();
        f.setTexts(f.designed);
        state.ResumeTiming();
        f.window->show(); // the show filter translates it
    }
    // Leaves the window hidden, the state the other benchmarks start from.
    f.window->hide();
}
BENCHMARK(BM_ShowTranslated)->Unit(benchmark::kMicrosecond);

void BM_ShowSettingTextsDirectly(benchmark::State& state) {
    Fixture& f = fixture();
    // Form translation is taken off, so the show times only layout and painting after the direct
    // setText calls. It is installed again afterwards, for the benchmarks that follow.
    agTranslator::RemoveFormTranslation();
    for (auto _ : state) {
        state.PauseTiming();
        f.window->hide();
        f.setTexts(f.designed);
        state.ResumeTiming();
        f.setTexts(f.translated);
        f.window->show();
    }
    f.window->hide();
    agTranslator::InstallFormTranslation();
}
BENCHMARK(BM_ShowSettingTextsDirectly)->Unit(benchmark::kMicrosecond);

void BM_TranslateForm(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.setTexts(f.designed);
        state.ResumeTiming();
        // Times the translation alone, on the hidden window, without a show.
        agTranslator::TranslateForm(*f.translator, f.window.get());
    }
}
BENCHMARK(BM_TranslateForm)->Unit(benchmark::kMicrosecond);

void BM_SetTextsDirectly(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.setTexts(f.designed);
        state.ResumeTiming();
        f.setTexts(f.translated);
    }
}
BENCHMARK(BM_SetTextsDirectly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // An existing QT_QPA_PLATFORM is kept; otherwise offscreen lets the bench run without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    agTranslator::InstallFormTranslation();
    const int rc =
        Bench::RunWithRatios(argc, argv,
                             {{QStringLiteral("BM_ShowTranslated"), QStringLiteral("BM_ShowSettingTextsDirectly"), 2.0},
                              {QStringLiteral("BM_TranslateForm"), QStringLiteral("BM_SetTextsDirectly"), 0}});
    // Widgets must be destroyed while the QApplication exists, so the fixture is released before
    // app goes out of scope.
    g_fixture.reset();
    return rc;
}
