// The text box on documents whose lines end in LF alone, the whole file one line of the box
// with a mark at every LF, against the same lines ended by CR LF: setting the text (with the
// first layout and paint), reading it back, one tick's caret reads with the caret at the end,
// a whole window tick, and typing one character at the end.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <QTest>
#include <map>
#include <memory>
#include <utility>

#include "bench/document_generator.h"
#include "core/ansi.h"
#include "ui/forms/text_box.h"
#include "ui/frm_main.h"

namespace tavisk {
namespace {

enum Break { CrLf, LfAlone };

// Generated lines of about 60 bytes, ended by CR LF or by LF alone.
const QString& Document(std::size_t lines, Break lineBreak) {
    static std::map<std::pair<std::size_t, Break>, QString> made;
    QString& text = made[{lines, lineBreak}];
    if (text.isEmpty()) {
        text = QString::fromStdU16String(
            DecodeAnsi(bench::GenerateDocument(lines, bench::KeyDistribution::Distinct)));
        if (lineBreak == LfAlone) text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    return text;
}

// A shown text box of the window's size.
forms::TextBox& Box() {
    static forms::TextBox* const box = [] {
        auto* shown = new forms::TextBox;  // left to the end of the process, like the application
        shown->resize(428, 150);
        shown->show();
        (void)QTest::qWaitForWindowExposed(shown);
        return shown;
    }();
    return *box;
}

void SetTextAndWait(forms::TextBox& box, const QString& text) {
    box.SetText(text);
    QApplication::processEvents();  // the first layout and paint, as the user waits for it
}

void CaretToEnd(forms::TextBox& box) {
    box.moveCursor(QTextCursor::End);
    QApplication::processEvents();
}

Break BreakOf(const benchmark::State& state) { return static_cast<Break>(state.range(1)); }
std::size_t LinesOf(const benchmark::State& state) {
    return static_cast<std::size_t>(state.range(0));
}

void BM_SetText(benchmark::State& state) {
    const QString& text = Document(LinesOf(state), BreakOf(state));
    for (auto _ : state) {
        state.PauseTiming();
        SetTextAndWait(Box(), QString());
        state.ResumeTiming();
        SetTextAndWait(Box(), text);
    }
}

void BM_Text(benchmark::State& state) {
    SetTextAndWait(Box(), Document(LinesOf(state), BreakOf(state)));
    for (auto _ : state) benchmark::DoNotOptimize(Box().Text());
}

// The reads of one tick of the window's timer.
void BM_TickReads(benchmark::State& state) {
    forms::TextBox& box = Box();
    SetTextAndWait(box, Document(LinesOf(state), BreakOf(state)));
    CaretToEnd(box);
    for (auto _ : state) {
        benchmark::DoNotOptimize(box.SelStart());
        benchmark::DoNotOptimize(box.SelStartLine());
        benchmark::DoNotOptimize(box.SelStartLineHead());
        benchmark::DoNotOptimize(box.HScrollPos());
    }
}

// Painting the box whole, as after scrolling, and painting only the caret at the start, as
// its blinking does every half second.
void BM_Paint(benchmark::State& state) {
    forms::TextBox& box = Box();
    SetTextAndWait(box, Document(LinesOf(state), BreakOf(state)));
    const bool caretOnly = state.range(2) != 0;
    const QRect area = caretOnly ? box.cursorRect() : box.viewport()->rect();
    for (auto _ : state) box.viewport()->repaint(area);
}

// A whole tick of the window: caret indicator and ruler.
void BM_WindowTick(benchmark::State& state) {
    static FrmMain* window = [] {
        auto* shown = new FrmMain;
        shown->show();
        (void)QTest::qWaitForWindowExposed(shown);
        return shown;
    }();
    SetTextAndWait(*window->Text1, Document(LinesOf(state), BreakOf(state)));
    CaretToEnd(*window->Text1);
    for (auto _ : state) window->Timer1Timer();
    state.SetLabel(window->Label3->Caption().toStdString());
    SetTextAndWait(*window->Text1, QString());
}

// One key typed at the end, until the box has laid out and painted the change.
void BM_TypeOneCharacter(benchmark::State& state) {
    forms::TextBox& box = Box();
    SetTextAndWait(box, Document(LinesOf(state), BreakOf(state)));
    CaretToEnd(box);
    for (auto _ : state) {
        QTest::keyClick(&box, Qt::Key_X);
        QApplication::processEvents();
    }
}

void Sizes(benchmark::internal::Benchmark* bench) {
    for (const long lines : {10'000, 100'000, 300'000})
        for (const long lineBreak : {LfAlone, CrLf}) bench->Args({lines, lineBreak});
    bench->ArgNames({"lines", "lf_alone"});
    bench->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_SetText)->Apply(Sizes)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_Text)->Apply(Sizes)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_TickReads)->Apply(Sizes)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Paint)
    ->ArgsProduct({{10'000, 100'000}, {LfAlone, CrLf}, {0, 1}})
    ->ArgNames({"lines", "lf_alone", "caret_only"})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WindowTick)->Apply(Sizes)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TypeOneCharacter)->Apply(Sizes)->Iterations(3)->Repetitions(3);

}  // namespace
}  // namespace tavisk
