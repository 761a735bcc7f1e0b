// SPDX-License-Identifier: MIT
// The window's side of a command on a document of a million lines: opening it from its file
// through "開く" (the open dialog answered with the file), setting and reading the text box's
// text, a whole sort through the toolbar's dispatch (snapshot, build, sort, join
// and the one write into the text box), a second command on its result, going back and forth
// one step after it, and the
// first keystroke into its result, each until the window has painted the result.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include "bench/document_generator.h"
#include "core/ansi.h"
#include "io/dialog_seam.h"
#include "testing/frm_main_probe.h"
#include "ui/frm_main.h"

namespace tavisk {
namespace {

constexpr std::size_t MillionLines = 1'000'000;

QString MillionLineDocument() {
    static const QString text = QString::fromStdU16String(
        DecodeAnsi(bench::GenerateDocument(MillionLines, bench::KeyDistribution::Distinct)));
    return text;
}

// Left to the end of the process, like the application's window: a window destroyed after
// the application, as a static one would be, crashes the program's end.
FrmMainProbe Window() {
    static FrmMain* const window = [] {
        auto* shown = new FrmMain;
        shown->show();
        (void)QTest::qWaitForWindowExposed(shown);
        return shown;
    }();
    return FrmMainProbe(*window);
}

// The path of the million-line document written to a file, in code page 932 with CR LF.
QString MillionLineFile() {
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("document.txt"));
        QFile out(file);
        const std::string bytes =
            bench::GenerateDocument(MillionLines, bench::KeyDistribution::Distinct);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                static_cast<qint64>(bytes.size())) {
            qFatal("the document could not be written");
        }
        return file;
    }();
    return path;
}

// From "開く" until the window has painted the opened text: both reads of the file, the
// decoding, the line table and the text box's index.
void BM_OpenMillionLineFile(benchmark::State& state) {
    DialogAnswers answers;
    const QString path = MillionLineFile();
    answers.openFile = [&](QWidget*, const QString&, const QString&) { return path; };
    answers.failure = [](QWidget*, const QString& text) { qFatal("%s", qPrintable(text)); };
    const ReplacedDialogs replaced(answers);
    for (auto _ : state) {
        state.PauseTiming();
        Window().Text1()->SetText(QString());
        QApplication::processEvents();
        state.ResumeTiming();
        Window().RunCommand(OpenButton);
        QApplication::processEvents();
    }
}

void BM_SetTextMillionLines(benchmark::State& state) {
    const QString text = MillionLineDocument();
    for (auto _ : state) {
        Window().Text1()->SetText(text);
        QApplication::processEvents();  // the first layout and paint, as the user waits for it
    }
}

void BM_TextMillionLines(benchmark::State& state) {
    Window().Text1()->SetText(MillionLineDocument());
    for (auto _ : state) benchmark::DoNotOptimize(Window().Text1()->Text());
}

void BM_SortCommandMillionLines(benchmark::State& state) {
    Window().Label2()->SetCaption(QString::number(bench::KeyColumn));
    for (auto _ : state) {
        state.PauseTiming();
        Window().Text1()->SetText(MillionLineDocument());
        state.ResumeTiming();
        Window().RunCommand(SortAscendingButton);
        QApplication::processEvents();
    }
}

// The million-line document set and sorted ascending, as a command after a sort finds it.
void OpenAndSortMillionLines() {
    Window().Text1()->SetText(MillionLineDocument());
    Window().RunCommand(SortAscendingButton);
    QApplication::processEvents();
}

// A second command on a sort's result, which Text1 holds as pieces of the text before it: a
// sort the other way, or the extraction of the lines that hold あ.
void BM_CommandAfterSortMillionLines(benchmark::State& state) {
    Window().Label2()->SetCaption(QString::number(bench::KeyColumn));
    Window().Combo1()->SetText(QStringLiteral("あ"));
    const ToolbarButton button = state.range(0) != 0 ? ExtractButton : SortDescendingButton;
    for (auto _ : state) {
        state.PauseTiming();
        OpenAndSortMillionLines();
        state.ResumeTiming();
        Window().RunCommand(button);
        QApplication::processEvents();
    }
}

// 前 after a sort, then 次: each sets the whole text once.
void BM_PreviousAndNextMillionLines(benchmark::State& state) {
    Window().Label2()->SetCaption(QString::number(bench::KeyColumn));
    Window().Text1()->SetText(MillionLineDocument());
    Window().RunCommand(SortAscendingButton);
    const ToolbarButton button = state.range(0) != 0 ? NextButton : PreviousButton;
    for (auto _ : state) {
        state.PauseTiming();
        if (button == NextButton) Window().RunCommand(PreviousButton);
        QApplication::processEvents();
        state.ResumeTiming();
        Window().RunCommand(button);
        QApplication::processEvents();
        state.PauseTiming();
        if (button == PreviousButton) Window().RunCommand(NextButton);
        state.ResumeTiming();
    }
}

// The first keystroke into a sorted document, at its start: the result is pieces of the text
// before the sort, and the keystroke splits them.
void BM_KeystrokeAfterSortMillionLines(benchmark::State& state) {
    Window().Label2()->SetCaption(QString::number(bench::KeyColumn));
    for (auto _ : state) {
        state.PauseTiming();
        OpenAndSortMillionLines();
        state.ResumeTiming();
        QTest::keyClick(Window().Text1()->Widget(), Qt::Key_A);
        QApplication::processEvents();
    }
}

BENCHMARK(BM_OpenMillionLineFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_SetTextMillionLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_TextMillionLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_SortCommandMillionLines)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_CommandAfterSortMillionLines)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("extract")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(BM_PreviousAndNextMillionLines)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("next")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK(BM_KeystrokeAfterSortMillionLines)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

}  // namespace
}  // namespace tavisk
