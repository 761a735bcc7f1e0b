// SPDX-License-Identifier: MIT
#include "core/form_line_filter.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/document_lines.h"
#include "core/kept_bytes.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

// The filter on the lines from..to-1 of the text (both line starts, or the text's end).
class FormPart {
public:
    FormPart(const OptionFilter& filter, bool keepMatching, std::string_view text,
             std::string_view lineBreak, std::size_t unitSize, KeptBytes& kept)
        : part_(filter, text),
          keepMatching_(keepMatching),
          text_(text),
          lineBreak_(lineBreak),
          unitSize_(unitSize),
          lookedFor_(LookedForOf(lineBreak)),
          kept_(kept),
          lastLineKept_(!keepMatching) {}

    void Run(std::size_t from, std::size_t to) {
        const char* const begin = text_.data();
        std::size_t run = from;  // where the first line not yet kept or dropped begins
        for (std::size_t searchFrom = from; searchFrom < to;) {
            const char* const place = part_.NextForm(begin + searchFrom, begin + to);
            if (place == nullptr) break;
            const auto at = static_cast<std::size_t>(place - begin);
            if (!part_.MayCountAt(text_, place)) {
                // A form there stands in no key: the line is decided by the places after it,
                // or, with none, as a line without any.
                searchFrom = at + 1;
                continue;
            }
            const std::size_t start = StartOfLineAt(at, run);
            const std::size_t end = EndOfLineFrom(start, at);
            const std::size_t next = std::min(text_.size(), end + lineBreak_.size());
            // The lines before it hold none of the forms.
            if (!keepMatching_) kept_.Append(text_.substr(run, start - run));
            const bool keep = part_.Keeps(text_.substr(start, end - start), place);
            if (keep) kept_.Append(text_.substr(start, next - start));
            if (end == text_.size()) lastLineKept_ = keep;
            run = searchFrom = next;
        }
        if (!keepMatching_) kept_.Append(text_.substr(run, to - run));
    }

    // Whether the text's last line was kept, when this part holds it.
    bool LastLineKept() const { return lastLineKept_; }

private:
    // Whether the break begins at `at`: compared byte by byte, as it is a few bytes.
    bool BreakAt(std::size_t at) const {
        if (at + lineBreak_.size() > text_.size() || at % unitSize_ != 0) return false;
        for (std::size_t k = 0; k < lineBreak_.size(); ++k) {
            if (text_[at + k] != lineBreak_[k]) return false;
        }
        return true;
    }

    // Which byte of the break is looked for: its last but a NUL, which in UTF-16LE text stands
    // beside every ASCII character (the LF of LF 00).
    static std::size_t LookedForOf(std::string_view lineBreak) {
        std::size_t k = lineBreak.size() - 1;
        while (k > 0 && lineBreak[k] == '\0') --k;
        return lineBreak[k] == '\0' ? lineBreak.size() - 1 : k;
    }

    // Where the line that holds `at`, or whose break holds it, begins: after the last break
    // that ends at `at` or before, looking back no further than `floor`, where a line begins.
    std::size_t StartOfLineAt(std::size_t at, std::size_t floor) const {
        const auto* const bytes = reinterpret_cast<const unsigned char*>(text_.data());
        const auto looked = static_cast<unsigned char>(lineBreak_[lookedFor_]);
        const std::size_t after = lineBreak_.size() - lookedFor_;  // from that byte to the end
        const std::size_t lowest = floor + lookedFor_;
        for (std::size_t end = at + 1; end > lowest + after;) {
            // A break whose byte stands at `found` would end `after` bytes later, at `at` or
            // before; the next look is before that byte.
            const void* found = memrchr(bytes + lowest, looked, end - after - lowest);
            if (found == nullptr) break;
            end =
                static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes) + after;
            if (BreakAt(end - lineBreak_.size())) return end;
        }
        return floor;
    }

    // Where the line that begins at `start` and holds `at`, or whose break does, ends: where
    // its break begins, or the text's end.
    std::size_t EndOfLineFrom(std::size_t start, std::size_t at) const {
        const std::size_t reach = lineBreak_.size() - 1;
        const auto looked = static_cast<unsigned char>(lineBreak_[lookedFor_]);
        // The byte is looked for many bytes at once.
        for (std::size_t from = std::max(start, at > reach ? at - reach : 0) + lookedFor_;
             from < text_.size();) {
            const void* found = std::memchr(text_.data() + from, looked, text_.size() - from);
            if (found == nullptr) break;
            const auto foundAt =
                static_cast<std::size_t>(static_cast<const char*>(found) - text_.data());
            if (BreakAt(foundAt - lookedFor_)) return foundAt - lookedFor_;
            from = foundAt + 1;
        }
        return text_.size();
    }

    OptionFilter::Part part_;
    bool keepMatching_;
    std::string_view text_;
    std::string_view lineBreak_;
    std::size_t unitSize_;
    std::size_t lookedFor_;
    KeptBytes& kept_;
    bool lastLineKept_;
};

}  // namespace

void WriteFilteredByForms(std::string_view text, std::string_view lineBreak, std::size_t unitSize,
                          const OptionFilter& filter, bool keepMatching, std::size_t bytesPerPart,
                          const std::function<void(std::string_view)>& write) {
    const std::vector<std::size_t> bounds =
        PartsAtLineStarts(text, lineBreak, PartsFor(text.size(), bytesPerPart), unitSize);
    const std::size_t parts = bounds.size() - 1;
    std::vector<std::unique_ptr<KeptBytes>> kept;
    for (std::size_t part = 0; part < parts; ++part) {
        // The first part holds less than two pieces, as it hands them on. Another holds only
        // where its kept lines stand.
        kept.push_back(std::make_unique<KeptBytes>(text, lineBreak.size(),
                                                   part == 0 ? &write : nullptr,
                                                   part == 0 ? 2 * KeptPieceSize : 0));
    }
    bool lastLineKept = false;
    RunParts(parts, [&](std::size_t part) {
        FormPart formPart(filter, keepMatching, text, lineBreak, unitSize, *kept[part]);
        formPart.Run(bounds[part], bounds[part + 1]);
        if (part + 1 == parts) lastLineKept = formPart.LastLineKept();
    });
    FinishKeptParts(kept, !text.ends_with(lineBreak) && !lastLineKept, lineBreak.size(), write);
}

}  // namespace tavisk
