// SPDX-License-Identifier: MIT
#include "core/sorted_runs.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>

#include "core/code_page_932.h"
#include "core/document_lines.h"
#include "core/key_collator.h"
#include "core/key_selection.h"
#include "core/numeric_key.h"

namespace tavisk {
namespace {

// A record: the code's length, the code, the line's length, the line (without its break),
// lengths as 32-bit numbers in the machine's order (a run never leaves the process).
constexpr std::size_t LengthSize = sizeof(std::uint32_t);

void AppendLength(std::size_t length, std::string& run) {
    if (length > 0xFFFFFFFFu) throw std::length_error("a line of more than 4 GiB cannot be sorted");
    const auto value = static_cast<std::uint32_t>(length);
    run.append(reinterpret_cast<const char*>(&value), LengthSize);
}

std::size_t LengthAt(const char* at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, LengthSize);
    return value;
}

// Bytewise, a code before every longer one that it begins: the order of the keys.
int CompareCodes(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return (c > 0) - (c < 0);
}

// The key's leading number in bytes that compare as the numbers do, and that no other
// number's bytes begin: a sign (negative, zero, positive), then for a number other than 0 the
// count of its whole digits, the digits and a 0 after them, every byte turned round for a
// negative number, in which a larger magnitude comes first.
void AppendNumberCode(const LeadingNumber& number, std::string& code) {
    const bool zero = number.whole.empty() && number.fraction.empty();
    code += static_cast<char>(zero ? 1 : number.negative ? 0 : 2);
    if (zero) return;
    const std::size_t start = code.size();
    const auto digits = static_cast<std::uint32_t>(number.whole.size());
    for (int shift = 24; shift >= 0; shift -= 8) code += static_cast<char>(digits >> shift);
    code += number.whole;
    code += number.fraction;
    code += '\0';
    if (!number.negative) return;
    for (std::size_t i = start; i < code.size(); ++i) code[i] = static_cast<char>(~code[i]);
}

}  // namespace

std::string_view LineEndOf(const SortedRunSettings& settings) {
    return settings.line.zeroTerminated ? RecordEnd : LineBreakBytes(settings.form.lineBreak);
}

std::size_t AppendSortedRun(std::span<char> block, const SortedRunSettings& settings,
                            std::string& run) {
    if (block.empty()) return 0;
    if (settings.form.encoding == TextEncoding::CodePage932) {
        WriteInEncodedForm(block.data(), block.size(), block.size());
    }
    const std::string_view bytes(block.data(), block.size());
    // One part: runs are made side by side already.
    const DocumentLines lines = settings.line.zeroTerminated
                                    ? SplitRecords(bytes)
                                    : SplitDocumentLines(bytes, settings.form.lineBreak, 0, 1);
    const std::size_t count = lines.Count();

    const KeySelection selection(settings.line, settings.form.encoding);
    const KeyCollator collator;
    std::string codes;
    std::vector<std::size_t> codeStarts(count + 1);
    std::u16string scratch;
    for (std::size_t i = 0; i < count; ++i) {
        codeStarts[i] = codes.size();
        const std::string_view keyBytes =
            selection.KeyOf(bytes.substr(lines.Start(i), lines.Length(i)));
        scratch.resize(std::max(scratch.size(), keyBytes.size()));
        const std::u16string_view key(
            scratch.data(),
            static_cast<std::size_t>(
                DecodeKeyInto(keyBytes, settings.form.encoding, scratch.data()) - scratch.data()));
        if (settings.line.numeric) AppendNumberCode(LeadingNumberOf(key), codes);
        if (!key.empty()) collator.AppendSortKey(key, codes);
    }
    codeStarts[count] = codes.size();
    const auto code = [&](std::uint32_t i) {
        return std::string_view(codes).substr(codeStarts[i], codeStarts[i + 1] - codeStarts[i]);
    };

    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    const int before = static_cast<int>(settings.direction) < 0 ? -1 : 1;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return CompareCodes(code(a), code(b)) == before;
    });

    run.reserve(run.size() + bytes.size() + codes.size() + 2 * LengthSize * count);
    for (const std::uint32_t i : order) {
        AppendRecord(code(i), bytes.substr(lines.Start(i), lines.Length(i)), run);
    }
    return count;
}

void AppendRecord(std::string_view code, std::string_view line, std::string& run) {
    AppendLength(code.size(), run);
    run += code;
    AppendLength(line.size(), run);
    run += line;
}

RunReader::RunReader(RunBytes read, std::size_t bufferSize)
    : read_(std::move(read)), buffer_(std::max<std::size_t>(bufferSize, 2 * LengthSize)) {}

bool RunReader::Fill(std::size_t needed) {
    while (end_ - begin_ < needed) {
        if (ended_) return false;
        if (begin_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
        }
        // A record larger than the buffer: the buffer grows to hold it.
        if (needed > buffer_.size()) buffer_.resize(std::max(needed, buffer_.size() * 2));
        const std::size_t got = read_(buffer_.data() + end_, buffer_.size() - end_);
        if (got == 0) ended_ = true;
        end_ += got;
    }
    return true;
}

bool RunReader::Next() {
    if (!Fill(LengthSize)) return false;
    const std::size_t codeLength = LengthAt(buffer_.data() + begin_);
    if (!Fill(2 * LengthSize + codeLength)) throw std::runtime_error("a sorted run ends early");
    const std::size_t lineLength = LengthAt(buffer_.data() + begin_ + LengthSize + codeLength);
    const std::size_t recordLength = 2 * LengthSize + codeLength + lineLength;
    if (!Fill(recordLength)) throw std::runtime_error("a sorted run ends early");
    const char* const record = buffer_.data() + begin_;
    code_ = {record + LengthSize, codeLength};
    line_ = {record + 2 * LengthSize + codeLength, lineLength};
    begin_ += recordLength;
    return true;
}

void MergeRuns(std::span<RunReader* const> runs, SortOrder direction,
               const std::function<void(std::string_view code, std::string_view line)>& take) {
    const int before = static_cast<int>(direction) < 0 ? -1 : 1;
    // A heap of the runs that have a record left, the run whose record comes first on top;
    // of equal codes, the record of the earlier run, which came first in the input.
    const auto after = [&](std::size_t a, std::size_t b) {
        const int c = CompareCodes(runs[a]->Code(), runs[b]->Code());
        return c == 0 ? a > b : c != before;
    };
    std::vector<std::size_t> heap;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i]->Next()) heap.push_back(i);
    }
    std::make_heap(heap.begin(), heap.end(), after);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), after);
        const std::size_t first = heap.back();
        take(runs[first]->Code(), runs[first]->Line());
        if (runs[first]->Next()) {
            std::push_heap(heap.begin(), heap.end(), after);
        } else {
            heap.pop_back();
        }
    }
}

}  // namespace tavisk
