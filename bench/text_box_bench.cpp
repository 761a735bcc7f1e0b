// SPDX-License-Identifier: MIT
// The text box on the generated document of a million lines and on one line of five million
// characters (the same lines ended by LF alone, in a CR LF document: a mark at every LF):
// setting the text with the first paint, and one keystroke, one caret move and one full
// repaint at the start, the middle and the end of the text. QPlainTextEdit, which the box was
// built on before, sets the same million lines in the same run as the yardstick.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>

#include "bench/document_generator.h"
#include "core/ansi.h"
#include "testing/text_box_parts.h"
#include "ui/forms/fonts.h"
#include "ui/forms/text_box.h"

namespace tavisk {
namespace {

enum Document { MillionLines, OneLongLine };
enum Place { Start, Middle, End };

constexpr qsizetype LongLineLength = 5'000'000;

const QString& TextOf(Document document) {
    static const QString lines = QString::fromStdU16String(
        DecodeAnsi(bench::GenerateDocument(1'000'000, bench::KeyDistribution::Distinct)));
    static const QString longLine =
        QString(lines).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).left(LongLineLength);
    return document == MillionLines ? lines : longLine;
}

// A shown text box of the window's size, left to the end of the process like the window.
forms::TextBox& Box() {
    static forms::TextBox* const box = [] {
        auto* made = new forms::TextBox;
        made->Widget()->resize(428, 150);
        made->Widget()->show();
        (void)QTest::qWaitForWindowExposed(made->Widget());
        made->SetFocus();
        return made;
    }();
    return *box;
}

void SetTextAndPaint(const QString& text) {
    Box().SetText(text);
    QApplication::processEvents();  // the first paint, as the user waits for it
}

Document DocumentOf(const benchmark::State& state) { return static_cast<Document>(state.range(0)); }

// The box holding the document, the caret at the place, everything painted.
void Prepare(const benchmark::State& state) {
    const QString& text = TextOf(DocumentOf(state));
    if (Box().Text().size() != text.size()) SetTextAndPaint(text);
    const qsizetype size = Box().Text().size();
    const auto place = static_cast<Place>(state.range(1));
    Box().SetSelStart(place == Start ? 0 : place == Middle ? size / 2 : size);
    QApplication::processEvents();
}

void BM_SetTextAndPaint(benchmark::State& state) {
    const QString& text = TextOf(DocumentOf(state));
    for (auto _ : state) {
        state.PauseTiming();
        SetTextAndPaint(QString());
        state.ResumeTiming();
        SetTextAndPaint(text);
    }
}

void BM_PlainTextEditSetTextAndPaint(benchmark::State& state) {
    QPlainTextEdit edit;
    edit.setFont(forms::FixedPitchFont());
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(428, 150);
    edit.show();
    (void)QTest::qWaitForWindowExposed(&edit);
    const QString& text = TextOf(DocumentOf(state));
    for (auto _ : state) {
        edit.setPlainText(text);
        QApplication::processEvents();
    }
}

// One character typed, until it is painted.
void BM_Keystroke(benchmark::State& state) {
    Prepare(state);
    for (auto _ : state) {
        QTest::keyClick(Box().Widget(), Qt::Key_X);
        QApplication::processEvents();
    }
    SetTextAndPaint(QString());
}

// The caret one character on (and back, on the next round), until it is painted.
void BM_CaretMove(benchmark::State& state) {
    Prepare(state);
    bool right = static_cast<Place>(state.range(1)) != End;
    for (auto _ : state) {
        QTest::keyClick(Box().Widget(), right ? Qt::Key_Right : Qt::Key_Left);
        QApplication::processEvents();
        right = !right;
    }
}

void BM_FullRepaint(benchmark::State& state) {
    Prepare(state);
    for (auto _ : state) Viewport(Box())->repaint();
}

void Places(benchmark::internal::Benchmark* bench) {
    bench->ArgsProduct({{MillionLines, OneLongLine}, {Start, Middle, End}})
        ->ArgNames({"long_line", "place"})
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_SetTextAndPaint)
    ->Args({MillionLines})
    ->Args({OneLongLine})
    ->ArgNames({"long_line"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK(BM_PlainTextEditSetTextAndPaint)
    ->Args({MillionLines})
    ->ArgNames({"long_line"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(BM_Keystroke)->Apply(Places);
BENCHMARK(BM_CaretMove)->Apply(Places);
BENCHMARK(BM_FullRepaint)->Apply(Places);

}  // namespace
}  // namespace tavisk
