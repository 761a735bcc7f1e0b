#include "core/ansi_lines.h"

#include <algorithm>
#include <cstring>

#include "core/code_page_932.h"
#include "core/fresh_memory.h"

namespace tavisk {
namespace {

constexpr std::string_view LineBreak = "\r\n";

using SixteenBytes = std::uint8_t __attribute__((vector_size(16)));

// The bytes that can begin a duplicate code, so that lines without any of them, nearly all,
// are passed over sixteen bytes at a time. There are four in code page 932; a table with more
// would have every line read character by character.
struct DuplicateLeads {
    std::array<SixteenBytes, 4> splats{};
    bool fewEnough = false;
    std::array<bool, 256> isLead{};

    explicit DuplicateLeads(const CodePage932& table) {
        const std::vector<std::uint8_t>& leads = table.duplicateLeads;
        fewEnough = leads.size() <= splats.size();
        for (std::size_t k = 0; k < splats.size(); ++k) {
            // Fewer leads repeat the first; none at all compare with a byte that ends no line.
            const std::uint8_t lead = leads.empty() ? '\n' : leads[k < leads.size() ? k : 0];
            for (int lane = 0; lane < 16; ++lane) splats[k][lane] = lead;
        }
        for (const std::uint8_t lead : leads) isLead[lead] = true;
    }

    bool AnyIn(const unsigned char* bytes, std::size_t length) const {
        if (!fewEnough) return true;
        std::size_t i = 0;
        for (; i + 16 <= length; i += 16) {
            SixteenBytes block;
            std::memcpy(&block, bytes + i, sizeof block);
            const SixteenBytes found = (block == splats[0]) | (block == splats[1]) |
                                       (block == splats[2]) | (block == splats[3]);
            std::uint64_t halves[2];
            std::memcpy(halves, &found, sizeof halves);
            if ((halves[0] | halves[1]) != 0) return true;
        }
        return std::any_of(bytes + i, bytes + length, [&](unsigned char b) { return isLead[b]; });
    }
};

}  // namespace

AnsiLines SplitAnsiLines(std::string_view document) {
    AnsiLines split;
    // Room for lines of 40 bytes; the vector grows for shorter ones.
    split.lines.reserve(document.size() / 40 + 16);
    AdviseLargePagesForReserve(split.lines);
    const char* const data = document.data();
    const char* const end = data + document.size();
    std::size_t lineStart = 0;
    for (const char* p = data; p != end;) {
        const auto* cr = static_cast<const char*>(std::memchr(p, '\r', end - p));
        if (cr == nullptr) break;
        p = cr + 1;
        if (p == end || *p != '\n') continue;
        const auto at = static_cast<std::size_t>(cr - data);
        split.lines.push_back({lineStart, at - lineStart});
        lineStart = at + LineBreak.size();
        ++p;
    }
    split.breakAdded = !document.ends_with(LineBreak);
    if (split.breakAdded) split.lines.push_back({lineStart, document.size() - lineStart});
    return split;
}

void WriteInEncodedForm(char* line, std::size_t length) {
    const CodePage932& table = CodePage932Table();
    static const DuplicateLeads duplicateLeads(table);
    auto* bytes = reinterpret_cast<unsigned char*>(line);
    if (!duplicateLeads.AnyIn(bytes, length)) return;
    // Read as the decoder reads: a pair where the lead byte and the next make a character,
    // else one byte on its own (the last byte always).
    for (std::size_t i = 0; i + 1 < length;) {
        const std::uint32_t decoded = table.decoded[bytes[i] << 8 | bytes[i + 1]];
        if (DecodedBytes(decoded) == 1) {
            ++i;
            continue;
        }
        const std::array<char, 2>& form = table.form[DecodedUnit(decoded)];
        line[i] = form[0];
        line[i + 1] = form[1];
        i += 2;
    }
}

}  // namespace tavisk
