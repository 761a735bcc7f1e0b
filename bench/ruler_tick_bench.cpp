// SPDX-License-Identifier: MIT
// One tick of the window's timer: the caret indicator and the ruler drawn twice, on a document
// of a million lines with the caret on its last line, on one line of five million characters
// with the caret (and the view) at its end, and on an empty one. A tick's cost must not grow
// with the document or the line.
#include <benchmark/benchmark.h>

#include <QString>
#include <QTest>

#include "bench/document_generator.h"
#include "core/ansi.h"
#include "testing/frm_main_probe.h"
#include "ui/frm_main.h"

namespace tavisk {
namespace {

constexpr std::size_t MillionLines = 1'000'000;

// A million lines of about 60 bytes; the last one, the caret's, without a break after it.
QString MillionLineDocument() {
    const std::u16string text =
        DecodeAnsi(bench::GenerateDocument(MillionLines, bench::KeyDistribution::Distinct));
    return QString::fromStdU16String(text).chopped(2);
}

// The window is shown once per document, as the user sees it, and left to the end of the
// process like the application's: one destroyed after the application crashes the end.
FrmMain* WindowWith(const QString& text) {
    auto* window = new FrmMain;
    window->show();
    (void)QTest::qWaitForWindowExposed(window);
    const FrmMainProbe probe(*window);
    probe.Text1()->SetText(text);
    probe.Text1()->SetSelStart(text.size());
    return window;
}

void RunTicks(benchmark::State& state, FrmMain& window) {
    const FrmMainProbe probe(window);
    for (auto _ : state) probe.Timer1Timer();
    benchmark::DoNotOptimize(probe.Label3()->Caption());
    state.SetLabel(probe.Label3()->Caption().toStdString());
}

// Half-width and full-width characters in turn, as a long file with LF line ends shows in a
// CR LF document: one line.
QString LongLine() {
    QString line;
    line.reserve(5'000'000);
    while (line.size() < 5'000'000) line += QStringLiteral("abcあ");
    return line;
}

void BM_TickEmptyDocument(benchmark::State& state) {
    static FrmMain* const window = WindowWith(QString());
    RunTicks(state, *window);
}

void BM_TickMillionLinesCaretOnLastLine(benchmark::State& state) {
    static FrmMain* const window = WindowWith(MillionLineDocument());
    RunTicks(state, *window);
}

void BM_TickLongLineCaretAtItsEnd(benchmark::State& state) {
    static FrmMain* const window = WindowWith(LongLine());
    RunTicks(state, *window);
}

BENCHMARK(BM_TickEmptyDocument)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TickMillionLinesCaretOnLastLine)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TickLongLineCaretAtItsEnd)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace tavisk
