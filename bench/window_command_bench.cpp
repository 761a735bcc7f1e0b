// The window's side of a command on a document of a million lines: setting and reading the
// text box's text, and a whole sort through the toolbar's dispatch (snapshot, build, sort,
// join and the one write into the text box).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <QTest>
#include <memory>

#include "bench/document_generator.h"
#include "core/ansi.h"
#include "ui/frm_main.h"

namespace tavisk {
namespace {

constexpr std::size_t MillionLines = 1'000'000;
constexpr int SortAscendingButton = 5;

QString MillionLineDocument() {
    static const QString text = QString::fromStdU16String(
        DecodeAnsi(bench::GenerateDocument(MillionLines, bench::KeyDistribution::Distinct)));
    return text;
}

FrmMain& Window() {
    static const std::unique_ptr<FrmMain> window = [] {
        auto shown = std::make_unique<FrmMain>();
        shown->show();
        (void)QTest::qWaitForWindowExposed(shown.get());
        return shown;
    }();
    return *window;
}

void BM_SetTextMillionLines(benchmark::State& state) {
    const QString text = MillionLineDocument();
    for (auto _ : state) {
        Window().Text1->SetText(text);
        QApplication::processEvents();  // the first layout and paint, as the user waits for it
    }
}

void BM_TextMillionLines(benchmark::State& state) {
    Window().Text1->SetText(MillionLineDocument());
    for (auto _ : state) benchmark::DoNotOptimize(Window().Text1->Text());
}

void BM_SortCommandMillionLines(benchmark::State& state) {
    Window().Label2->SetCaption(QString::number(bench::KeyColumn));
    for (auto _ : state) {
        state.PauseTiming();
        Window().Text1->SetText(MillionLineDocument());
        state.ResumeTiming();
        Window().RunCommand(SortAscendingButton);
        QApplication::processEvents();
    }
}

BENCHMARK(BM_SetTextMillionLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_TextMillionLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_SortCommandMillionLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace tavisk
