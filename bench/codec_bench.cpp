// SPDX-License-Identifier: MIT
// The code page 932 codec on its own, on a generated document of a million lines: decoding,
// encoding, and rewriting the bytes in the form that decoding and encoding give (as the
// command-line tool does with every line it keeps). Random bytes show the cost where lead
// bytes are left alone everywhere.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench/document_generator.h"
#include "core/ansi.h"
#include "core/code_page_932.h"

namespace tavisk::bench {
namespace {

const std::string& ValidText() {
    static const std::string document = GenerateDocument(1000000, KeyDistribution::Distinct);
    return document;
}

const std::string& RandomBytes() {
    static const std::string bytes = [] {
        std::mt19937_64 random(5);
        std::string made(ValidText().size(), '\0');
        for (char& byte : made) byte = static_cast<char>(random());
        return made;
    }();
    return bytes;
}

void Decode(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) benchmark::DoNotOptimize(DecodeAnsi(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void Encode(benchmark::State& state, const std::string& bytes) {
    const std::u16string text = DecodeAnsi(bytes);
    for (auto _ : state) benchmark::DoNotOptimize(EncodeAnsi(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void InEncodedForm(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string copy = bytes;
        state.ResumeTiming();
        WriteInEncodedForm(copy.data(), copy.size(), copy.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

const bool Registered = [] {
    for (const auto& [name, bytes] :
         {std::pair{"valid", &ValidText}, std::pair{"random", &RandomBytes}}) {
        const std::string suffix = std::string("/") + name;
        benchmark::RegisterBenchmark(("Decode" + suffix).c_str(), [bytes](benchmark::State& s) {
            Decode(s, bytes());
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Encode" + suffix).c_str(), [bytes](benchmark::State& s) {
            Encode(s, bytes());
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("InEncodedForm" + suffix).c_str(), [bytes](
                                                                             benchmark::State& s) {
            InEncodedForm(s, bytes());
        })->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace tavisk::bench

BENCHMARK_MAIN();
