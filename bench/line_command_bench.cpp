// SPDX-License-Identifier: MIT
// Whole line commands, bytes in to bytes out, on generated documents, by both ways: on the
// bytes (Bytes/..., as the command-line tool runs them) and on the decoded text (Text/..., as
// the window opens, runs and saves).
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "bench/command_on_bytes.h"
#include "bench/document_generator.h"

namespace tavisk::bench {
namespace {

const std::string& Document(KeyDistribution distribution, std::size_t lines) {
    static std::map<std::pair<KeyDistribution, std::size_t>, std::string> documents;
    auto [it, added] = documents.try_emplace({distribution, lines});
    if (added) it->second = GenerateDocument(lines, distribution);
    return it->second;
}

std::u16string CaptionOf(std::int32_t column) {
    std::u16string caption;
    for (const char c : std::to_string(column)) caption += static_cast<char16_t>(c);
    return caption;
}

// The command takes its own copy of the document, as it takes the bytes it has read; the copy
// is not timed.
void Run(benchmark::State& state, const std::string& document, CommandPath path,
         std::u16string_view caption, LineCommand command, std::u16string_view search = {},
         MatchMode matchMode = MatchMode::Contains) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string bytes = document;
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            RunLineCommandOnBytes(std::move(bytes), path, caption, command, search, matchMode));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

void Sort(benchmark::State& state, CommandPath path, KeyDistribution distribution,
          LineCommand command) {
    const auto lines = static_cast<std::size_t>(state.range(0));
    Run(state, Document(distribution, lines), path, CaptionOf(ColumnFor(distribution)), command);
}

void Filter(benchmark::State& state, CommandPath path, LineCommand command, MatchMode matchMode) {
    // One hiragana: in about one key in fourteen, at the start or end of about one in 700.
    Run(state, Document(KeyDistribution::Distinct, 1000000), path, CaptionOf(KeyColumn), command,
        u"あ", matchMode);
}

constexpr KeyDistribution Distributions[] = {
    KeyDistribution::Distinct, KeyDistribution::Sixteen,  KeyDistribution::Ten,
    KeyDistribution::TenHeads, KeyDistribution::OneHead,  KeyDistribution::AllEqual,
    KeyDistribution::Sorted,   KeyDistribution::Reversed, KeyDistribution::SortedHalves};

void RegisterPath(CommandPath path, const std::string& prefix) {
    for (const KeyDistribution d : Distributions) {
        for (const auto& [name, command] :
             {std::pair{"SortAscending", LineCommand::SortAscending},
              std::pair{"SortDescending", LineCommand::SortDescending}}) {
            auto* b = benchmark::RegisterBenchmark(
                (prefix + name + "/" + std::string(NameOf(d))).c_str(),
                [path, d, command = command](benchmark::State& s) { Sort(s, path, d, command); });
            b->Arg(1000000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
            if (d == KeyDistribution::SortedHalves) b->Arg(100000);
        }
    }
    const char* modes[] = {"contains", "prefix", "suffix", "exact"};
    for (int mode = 0; mode < 4; ++mode) {
        for (const auto& [name, command] :
             {std::pair{"ExtractMatches", LineCommand::ExtractMatches},
              std::pair{"DeleteMatches", LineCommand::DeleteMatches}}) {
            benchmark::RegisterBenchmark((prefix + name + "/" + modes[mode]).c_str(),
                                         [path, mode, command = command](benchmark::State& s) {
                                             Filter(s, path, command, static_cast<MatchMode>(mode));
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
}

const bool Registered = [] {
    RegisterPath(CommandPath::Bytes, "Bytes/");
    RegisterPath(CommandPath::Text, "Text/");
    return true;
}();

}  // namespace
}  // namespace tavisk::bench

BENCHMARK_MAIN();
