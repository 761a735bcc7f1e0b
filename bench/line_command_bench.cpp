// Whole line commands, bytes in to bytes out, on generated documents.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>

#include "bench/document_generator.h"
#include "bench/line_command.h"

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

void Sort(benchmark::State& state, KeyDistribution distribution, LineCommand command) {
    const auto lines = static_cast<std::size_t>(state.range(0));
    const std::string& document = Document(distribution, lines);
    const std::u16string caption = CaptionOf(ColumnFor(distribution));
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunLineCommandOnBytes(document, caption, command));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

void Filter(benchmark::State& state, LineCommand command, int matchMode) {
    const std::string& document = Document(KeyDistribution::Distinct, 1000000);
    // One hiragana: in about one key in fourteen, at the start or end of about one in 700.
    const std::u16string search = u"あ";
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            RunLineCommandOnBytes(document, CaptionOf(KeyColumn), command, search, matchMode));
    }
}

constexpr KeyDistribution Distributions[] = {
    KeyDistribution::Distinct, KeyDistribution::Sixteen,  KeyDistribution::AllEqual,
    KeyDistribution::Sorted,   KeyDistribution::Reversed, KeyDistribution::SortedHalves};

const bool Registered = [] {
    for (const KeyDistribution d : Distributions) {
        for (const auto& [name, command] :
             {std::pair{"SortAscending", LineCommand::SortAscending},
              std::pair{"SortDescending", LineCommand::SortDescending}}) {
            auto* b = benchmark::RegisterBenchmark(
                (std::string(name) + "/" + std::string(NameOf(d))).c_str(),
                [d, command = command](benchmark::State& s) { Sort(s, d, command); });
            b->Arg(1000000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
            if (d == KeyDistribution::SortedHalves) b->Arg(100000);
        }
    }
    const char* modes[] = {"contains", "prefix", "suffix", "exact"};
    for (int mode = 0; mode < 4; ++mode) {
        for (const auto& [name, command] :
             {std::pair{"ExtractMatches", LineCommand::ExtractMatches},
              std::pair{"DeleteMatches", LineCommand::DeleteMatches}}) {
            benchmark::RegisterBenchmark(
                (std::string(name) + "/" + modes[mode]).c_str(),
                [mode, command = command](benchmark::State& s) { Filter(s, command, mode); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    return true;
}();

}  // namespace
}  // namespace tavisk::bench

BENCHMARK_MAIN();
