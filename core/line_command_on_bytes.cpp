// SPDX-License-Identifier: MIT
#include "core/line_command_on_bytes.h"

#include <algorithm>
#include <future>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ansi.h"
#include "core/ansi_key_filter.h"
#include "core/code_page_932.h"
#include "core/column_caption.h"
#include "core/counted_lines.h"
#include "core/document_lines.h"
#include "core/encoded_key_filter.h"
#include "core/equal_keys_output.h"
#include "core/euc_jp.h"
#include "core/form_line_filter.h"
#include "core/fresh_memory.h"
#include "core/key_collation_table.h"
#include "core/key_filter.h"
#include "core/key_rank.h"
#include "core/key_selection.h"
#include "core/line_copy.h"
#include "core/numeric_key.h"
#include "core/option_filter.h"
#include "core/partition_order.h"
#include "core/prefetch.h"
#include "core/stable_order.h"
#include "core/utf16.h"
#include "core/utf8.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

// The document with its lines, each worked on where it stands.
struct Document {
    std::span<char> bytes;
    const DocumentLines& split;
    std::int32_t column;
    TextEncoding encoding;
    std::string_view lineBreak;
    std::size_t textStart;  // the bytes before it, a byte-order mark, stay in front
    // The odd last byte of a UTF-16 document, which belongs to its last line; -1 when none.
    int oddByte;

    std::string_view View() const { return {bytes.data(), bytes.size()}; }
    std::string_view Line(std::size_t i) const {
        return View().substr(split.Start(i), split.Length(i));
    }
    // Where the bytes of the lines first..last-1 end: a part of the work reads no byte
    // beyond, where another part may be writing.
    std::size_t EndOfLines(std::size_t last) const {
        return last < split.Count() ? split.Start(last) : bytes.size();
    }
    // The i-th line of the document, or of a sort's result, is followed by the break: all but
    // the last one of a document that did not end with one.
    bool EndsWithBreak(std::size_t i) const {
        return !split.BreakAdded() || i + 1 != split.Count();
    }
};

// Line indexes first..last-1 for each part of the work.
struct LineRange {
    std::size_t first;
    std::size_t last;
};

std::vector<LineRange> PartsOfLines(std::size_t lines, const BytesCommandTuning& tuning) {
    const std::size_t parts = PartsFor(lines, tuning.linesPerPart);
    std::vector<LineRange> ranges;
    for (std::size_t p = 0; p < parts; ++p)
        ranges.push_back({lines * p / parts, lines * (p + 1) / parts});
    return ranges;
}

// The pairs of each part that EncodeLines rewrote, where they stand in the document.
using RewrittenPairs = std::vector<std::vector<RewrittenPair>>;

// Puts every code page 932 line in its encoded form while its key is ranked, part by part,
// each part's lines with their breaks at once: a break begins no character, so each line reads
// as it would on its own. A part reads no byte beyond its lines, where another part may be
// writing. The pairs rewritten are kept, and put back before the lines are written out.
// `encoded(first, last)`, when given, is told of the lines first..last-1 of a part a run at a
// time, in any encoding, each run once it is in its encoded form and while its bytes are still
// in the cache.
RewrittenPairs EncodeLines(const Document& document, const std::vector<LineRange>& parts,
                           const std::function<void(std::size_t, std::size_t)>& encoded = {}) {
    RewrittenPairs rewritten(parts.size());
    const bool encodes = document.encoding == TextEncoding::CodePage932;
    if (!encodes && !encoded) return rewritten;
    constexpr std::size_t LinesPerRun = 1024;  // some 64 KiB, well within the cache
    RunParts(parts.size(), [&](std::size_t part) {
        const LineRange range = parts[part];
        const std::size_t partEnd = document.EndOfLines(range.last);
        const std::size_t perRun = encoded ? LinesPerRun : range.last - range.first;
        for (std::size_t first = range.first; first < range.last; first += perRun) {
            const std::size_t last = std::min(first + perRun, range.last);
            if (encodes) {
                const std::size_t from = document.split.Start(first);
                const std::size_t before = rewritten[part].size();
                WriteInEncodedForm(document.bytes.data() + from, document.EndOfLines(last) - from,
                                   partEnd - from, &rewritten[part]);
                for (std::size_t k = before; k < rewritten[part].size(); ++k)
                    rewritten[part][k].at += from;
            }
            if (encoded) encoded(first, last);
        }
    });
    return rewritten;
}

// Every line with the very bytes it was read with.
void PutBack(const Document& document, const RewrittenPairs& rewritten) {
    for (const std::vector<RewrittenPair>& part : rewritten) {
        for (const RewrittenPair& pair : part) {
            std::copy_n(pair.bytes.data(), 2, document.bytes.data() + pair.at);
        }
    }
}

// Where the lines of a piece are read from, some lines ahead of the copy: the lines lie all
// over the document, and each would otherwise wait for memory.
void PrefetchLine(const Document& document, const std::vector<std::uint32_t>& order,
                  std::size_t k) {
#if defined(__GNUC__)
    constexpr std::size_t EntryAhead = 32;  // the line's place in the table, further ahead
    constexpr std::size_t BytesAhead = 16;  // its bytes, once that has arrived
    if (k + EntryAhead < order.size()) Prefetch(document.split.EntryOf(order[k + EntryAhead]));
    if (k + BytesAhead < order.size()) {
        // A line of the usual length lies across two cache lines: both are asked for.
        const std::uint32_t i = order[k + BytesAhead];
        Prefetch(document.bytes.data() + document.split.Start(i));
        Prefetch(document.bytes.data() + document.split.End(i));
    }
#else
    (void)document, (void)order, (void)k;
#endif
}

// Gathers the lines order[from..to) into `piece`, each followed by the break but the last line
// of a document without a final break. A line whose break follows it in the document is
// copied with it.
void GatherPiece(const Document& document, const std::vector<std::uint32_t>& order,
                 std::size_t from, std::size_t to, std::string& piece) {
    // A unique sort's result may hold fewer lines than the document: its last line is the one
    // without the break.
    const auto breakAfter = [&](std::size_t k) {
        return !document.split.BreakAdded() || k + 1 != order.size() ? document.lineBreak.size()
                                                                     : 0;
    };
    std::size_t length = 0;
    for (std::size_t k = from; k < to; ++k) {
        length += document.split.Length(order[k]) + breakAfter(k);
    }
    const std::size_t lastLine = document.split.Count() - 1;
    // A UTF-16 unit can hold an odd last byte only at the end: elsewhere it is written as the
    // unit of its escape, as the window writes it.
    for (std::size_t k = from; document.oddByte >= 0 && k < to; ++k) {
        if (order[k] == lastLine && breakAfter(k) > 0) ++length;
    }
    piece.resize(length);
    char* out = piece.data();
    const char* const bytes = document.bytes.data();
    for (std::size_t k = from; k < to; ++k) {
        PrefetchLine(document, order, k);
        const std::uint32_t i = order[k];
        const std::size_t breakSize = breakAfter(k);
        const bool breakInPlace = i != lastLine || !document.split.BreakAdded();
        const std::size_t count = document.split.Length(i) + (breakInPlace ? breakSize : 0);
        if (!breakInPlace && document.oddByte >= 0 && breakSize > 0) {
            out = CopyLineBytes(out, bytes + document.split.Start(i), count - 1);
            const auto escape = static_cast<char16_t>(0xDC00 + document.oddByte);
            const bool bigEndian = document.encoding == TextEncoding::Utf16Be;
            *out++ = static_cast<char>(bigEndian ? escape >> 8 : escape & 0xFF);
            *out++ = static_cast<char>(bigEndian ? escape & 0xFF : escape >> 8);
        } else {
            out = CopyLineBytes(out, bytes + document.split.Start(i), count);
        }
        if (!breakInPlace) out = std::copy_n(document.lineBreak.data(), breakSize, out);
    }
}

// Hands the lines on in the given order, a piece of tuning.linesPerPiece lines at a time.
// Where there are cores for it, pieces are gathered side by side, and the thread that writes
// gathers too whenever the next piece is not ready: a result in random order is bound by its
// gather, one in the document's order by its writing. A few pieces are held at once.
void WriteInOrder(const Document& document, const std::vector<std::uint32_t>& order,
                  const BytesCommandTuning& tuning,
                  const std::function<void(std::string_view)>& write) {
    const std::size_t perPiece = std::max<std::size_t>(tuning.linesPerPiece, 1);
    const std::size_t count = order.size();
    const std::size_t threads = PartsFor(count, tuning.linesPerPart);
    std::vector<std::string> pieces(threads > 1 ? threads + 2 : 1);
    MakeAndTakeInOrder((count + perPiece - 1) / perPiece, pieces.size(), threads,
                       [&](std::size_t piece, std::size_t slot) {
                           const std::size_t from = piece * perPiece;
                           GatherPiece(document, order, from, std::min(from + perPiece, count),
                                       pieces[slot]);
                       },
                       [&](std::size_t, std::size_t slot) {
                           if (!pieces[slot].empty()) write(pieces[slot]);
                       });
}

// Every line's key, decoded into storage of each part's own.
struct DecodedKeys {
    std::vector<std::u16string_view> views;
    std::vector<std::unique_ptr<char16_t[]>> storage;
};

// Every line's key decoded, into storage of each part's own. makeDecoder() gives each part a
// decoder of its own, with MostUnits(i), the most code units line i's key takes, and
// DecodeInto(i, out), which writes them and returns their end.
template <typename MakeDecoder>
DecodedKeys DecodeKeys(const Document& document, const std::vector<LineRange>& parts,
                       const MakeDecoder& makeDecoder) {
    DecodedKeys keys;
    keys.views.resize(document.split.Count());
    keys.storage.resize(parts.size());
    RunParts(parts.size(), [&](std::size_t part) {
        auto decoder = makeDecoder();
        const LineRange range = parts[part];
        std::size_t units = 0;
        for (std::size_t i = range.first; i < range.last; ++i) units += decoder.MostUnits(i);
        keys.storage[part] = std::make_unique_for_overwrite<char16_t[]>(units);
        AdviseLargePages(keys.storage[part].get(), units * sizeof(char16_t));
        char16_t* out = keys.storage[part].get();
        for (std::size_t i = range.first; i < range.last; ++i) {
            char16_t* const end = decoder.DecodeInto(i, out);
            keys.views[i] = std::u16string_view(out, static_cast<std::size_t>(end - out));
            out = end;
        }
    });
    return keys;
}

// Keys cut from the decoded lines of an EUC-JP or UTF-16 document (KeySelection::KeyOfText).
struct TextCutKeys {
    const Document& document;
    const KeySelection& selection;
    std::vector<char16_t> line = {};

    std::size_t MostUnits(std::size_t i) const { return document.split.Length(i); }
    char16_t* DecodeInto(std::size_t i, char16_t* out) {
        const std::string_view bytes = document.Line(i);
        line.resize(std::max(line.size(), bytes.size()));
        const char16_t* const end = DecodeKeyInto(bytes, document.encoding, line.data());
        const std::u16string_view key =
            selection.KeyOfText({line.data(), static_cast<std::size_t>(end - line.data())});
        return std::copy(key.begin(), key.end(), out);
    }
};

// The keys of a document that is not code page 932, as BuildLineTable cuts them. A UTF-8 key
// is cut from the line's bytes and decoded; a line in another encoding is decoded and its key
// cut from the text.
class KeyDecoder {
public:
    explicit KeyDecoder(const Document& document) : document_(document) {}

    std::size_t MostUnits(std::size_t i) const {
        const std::string_view line = document_.Line(i);
        return document_.encoding == TextEncoding::Utf8
                   ? Utf8KeyBytesOf(line, document_.column).size()
                   : line.size();
    }

    char16_t* DecodeInto(std::size_t i, char16_t* out) {
        const std::string_view line = document_.Line(i);
        if (document_.encoding == TextEncoding::Utf8) {
            return DecodeUtf8Into(Utf8KeyBytesOf(line, document_.column), out);
        }
        // Decoded where the key goes, and the part before the column taken off.
        char16_t* const end = DecodeLineInto(i, line, out);
        const char16_t* const key = KeyStartInCells(out, end, std::int64_t{document_.column} - 1);
        if (key == nullptr) return out;
        return std::copy(key, static_cast<const char16_t*>(end), out);
    }

    // Line i's key, held until the next call.
    std::u16string_view KeyOf(std::size_t i) {
        key_.resize(std::max(key_.size(), MostUnits(i)));
        const char16_t* const end = DecodeInto(i, key_.data());
        return {key_.data(), static_cast<std::size_t>(end - key_.data())};
    }

private:
    char16_t* DecodeLineInto(std::size_t i, std::string_view line, char16_t* out) const {
        if (document_.encoding == TextEncoding::EucJp) return DecodeEucJpInto(line, out);
        // What is left over at the end of a UTF-16 document is read as it is there.
        const bool atEnd = i + 1 == document_.split.Count() && document_.split.BreakAdded();
        return DecodeUtf16Into(line, document_.encoding == TextEncoding::Utf16Be, atEnd, out);
    }

    const Document& document_;
    std::vector<char16_t> key_;
};

// How a sort puts its ranked lines in order: equal keys in the order the partition steps
// leave them (the window's), in input order (-s), or only the first line of each (-u).
struct RankedOrder {
    SortOrder direction;
    bool stable = false;
    bool unique = false;

    std::vector<std::uint32_t> OfRanks(std::vector<std::uint32_t>&& ranks) const {
        if (!stable && !unique) return PartitionOrder(std::move(ranks), direction);
        // Ranks that all differ have one order, which is stable and holds no two equal keys:
        // it is made side by side, and no line is looked at for an equal one before it.
        std::vector<std::uint32_t> order = DistinctRanksOrder(ranks, direction);
        if (!order.empty() || ranks.empty()) return order;
        order = StableOrder(ranks, direction);
        return unique ? FirstOfEqualRanks(order, ranks) : order;
    }
    // The order of `count` lines whose keys are all empty, so all equal.
    std::vector<std::uint32_t> OfEqualKeys(std::size_t count) const {
        if (!stable && !unique) return EqualRanksOrder(count);
        std::vector<std::uint32_t> order(unique ? std::min<std::size_t>(count, 1) : count);
        std::iota(order.begin(), order.end(), 0u);
        return order;
    }
};

void WriteSorted(Document document, const RankedOrder& ranked, const BytesCommandTuning& tuning,
                 const std::function<void(std::string_view)>& write,
                 const std::function<void(LineCommandStep)>& step) {
    const std::size_t count = document.split.Count();
    // The collation table is ready at once when the build compiled it in for this ICU; read
    // from another ICU's collator it takes a while. Where there is a core for it, and a key to
    // weigh, it is made while the lines are encoded.
    bool anyKey = false;
    for (std::size_t i = 0; i < count && !anyKey; ++i) {
        anyKey = document.split.Length(i) >= static_cast<std::size_t>(document.column);
    }
    std::future<void> collationTable;
    if (anyKey && count >= 2 && UsableCores() > 1) {
        collationTable = std::async(std::launch::async, [] { KeyCollationTable(); });
    }
    // The keys are read from the lines in their encoded form; with no key to read, the
    // document is not read once more.
    const RewrittenPairs rewritten =
        anyKey ? EncodeLines(document, PartsOfLines(count, tuning)) : RewrittenPairs();
    if (collationTable.valid()) collationTable.get();
    step(LineCommandStep::Sorting);
    // The keys of code page 932 and UTF-8 lines are read from the lines themselves, and decoded
    // only as far as ranking needs; the keys of other encodings are decoded whole.
    std::vector<std::uint32_t> order;
    if (!anyKey) {
        order = ranked.OfEqualKeys(count);  // every key is empty
    } else if (count >= 2 && document.encoding == TextEncoding::Utf8) {
        order =
            ranked.OfRanks(RankKeys(Utf8Keys{document.View(), document.split, document.column}));
    } else if (count >= 2 && document.encoding != TextEncoding::CodePage932) {
        const DecodedKeys keys =
            DecodeKeys(document, PartsOfLines(count, tuning), [&] { return KeyDecoder(document); });
        order = ranked.OfRanks(RankKeys(keys.views));
    } else if (count >= 2) {
        order =
            ranked.OfRanks(RankKeys(EncodedKeys{document.View(), document.split, document.column}));
    } else {
        order.assign(count, 0);
    }

    PutBack(document, rewritten);
    step(LineCommandStep::Joining);
    if (document.textStart > 0) write(document.View().substr(0, document.textStart));
    WriteInOrder(document, order, tuning, write);
}

// Hands on the runs of kept bytes, in order, where they stand in the document: a long run as
// it stands, short ones gathered into pieces of about a megabyte, so that neither a run of
// many lines is copied nor a line of its own costs a write.
void WriteRuns(const Document& document, const std::vector<std::vector<ByteSpan>>& runs,
               const std::function<void(std::string_view)>& write) {
    constexpr std::size_t PieceSize = std::size_t{1} << 20;
    constexpr std::size_t LongRun = std::size_t{64} << 10;
    std::string piece;
    const auto flush = [&] {
        if (!piece.empty()) write(piece);
        piece.clear();
    };
    for (const std::vector<ByteSpan>& partRuns : runs) {
        for (const ByteSpan& run : partRuns) {
            const std::string_view bytes = document.View().substr(run.start, run.length);
            if (bytes.size() >= LongRun) {
                flush();
                write(bytes);
                continue;
            }
            if (piece.empty()) piece.reserve(PieceSize + LongRun);
            piece += bytes;
            if (piece.size() >= PieceSize) flush();
        }
    }
    flush();
}

// The lines that a filter keeps: each part of the lines asks a predicate of its own,
// makeKeeps(), whether line i is kept, and notes its kept lines as runs of the document's
// bytes; the parts go out in order, after the byte-order mark. Each line goes out with the
// bytes it was read with, and its break, which follows it in the document.
template <typename MakeKeeps>
void WriteKeptLines(const Document& document, const MakeKeeps& makeKeeps,
                    const BytesCommandTuning& tuning,
                    const std::function<void(std::string_view)>& write) {
    const std::size_t count = document.split.Count();
    const std::vector<LineRange> parts = PartsOfLines(count, tuning);
    std::vector<std::vector<ByteSpan>> runs(parts.size());
    bool lastLineKept = false;  // written only by the part that holds the last line
    RunParts(parts.size(), [&](std::size_t part) {
        auto keeps = makeKeeps();
        std::vector<ByteSpan>& partRuns = runs[part];
        for (std::size_t i = parts[part].first; i < parts[part].last; ++i) {
            if (!keeps(i)) continue;
            const std::size_t start = document.split.Start(i);
            const std::size_t end =
                document.split.End(i) + (document.EndsWithBreak(i) ? document.lineBreak.size() : 0);
            if (!partRuns.empty() && partRuns.back().start + partRuns.back().length == start) {
                partRuns.back().length = end - partRuns.back().start;
            } else {
                partRuns.push_back({start, end - start});
            }
            if (i + 1 == count) lastLineKept = true;
        }
    });
    // The join ends every kept line with the break and then takes off the one that the split
    // appended: that of the last kept line, when the document's last line is not among them.
    if (document.split.BreakAdded() && !lastLineKept) {
        for (std::size_t part = parts.size(); part-- > 0;) {
            if (runs[part].empty()) continue;
            ByteSpan& last = runs[part].back();
            last.length -= document.lineBreak.size();
            if (last.length == 0) runs[part].pop_back();
            break;
        }
    }
    if (document.textStart > 0) write(document.View().substr(0, document.textStart));
    WriteRuns(document, runs, write);
}

// The bytes that every line whose key holds the search text holds, in the document's
// encoding, or none when there are no such bytes to look for: an empty search text, a mode that
// keeps every line, a character without a form of its own (a byte's escape, a surrogate, one of
// EUC-JP's few duplicate codes).
std::string RequiredBytes(std::u16string_view searchText, MatchMode matchMode,
                          TextEncoding encoding) {
    if (searchText.empty() || !IsKnownMatchMode(matchMode)) return {};
    for (const char16_t c : searchText) {
        if ((c & 0xF800) == 0xD800) return {};
    }
    // Read from the codec's own tables, which tell the one form of each character, without
    // the tables that encoding a whole text needs.
    if (encoding == TextEncoding::EucJp) return EucJpOneFormBytes(searchText);
    std::size_t inexact = 0;
    std::string bytes = EncodeDocument(searchText, {encoding, false, LineBreak::CrLf}, &inexact);
    return inexact == 0 ? bytes : std::string();
}

// The filter of a document that is not code page 932: every key is decoded and matched, but
// that of a line without the bytes of the search text, which cannot hold it.
void WriteFilteredDecoded(const Document& document, std::u16string_view searchText,
                          MatchMode matchMode, bool keepMatching, const BytesCommandTuning& tuning,
                          const std::function<void(std::string_view)>& write) {
    const std::string required = RequiredBytes(searchText, matchMode, document.encoding);
    const auto makeKeeps = [&] {
        return [&, decoder = std::make_shared<KeyDecoder>(document)](std::size_t i) {
            if (!required.empty() && document.Line(i).find(required) == std::string_view::npos) {
                return !keepMatching;
            }
            return FilterKeepsKey(decoder->KeyOf(i), searchText, matchMode, keepMatching);
        };
    };
    WriteKeptLines(document, makeKeeps, tuning, write);
}

// The document's lines, split at its break after its byte-order mark.
DocumentLines SplitDocument(std::span<char> document, const DocumentForm& form) {
    const std::string_view bytes(document.data(), document.size());
    if (IsUtf16(form.encoding)) {
        return SplitUtf16Lines(bytes, form.lineBreak, PreambleSize(bytes, form),
                               form.encoding == TextEncoding::Utf16Be);
    }
    return SplitDocumentLines(bytes, form.lineBreak, PreambleSize(bytes, form));
}

Document DocumentOf(std::span<char> document, const DocumentLines& split, std::int32_t column,
                    const DocumentForm& form) {
    const std::string_view bytes(document.data(), document.size());
    const std::size_t textStart = PreambleSize(bytes, form);
    const bool odd = IsUtf16(form.encoding) && (bytes.size() - textStart) % 2 != 0;
    return {document,
            split,
            column,
            form.encoding,
            LineBreakBytesOf(form),
            textStart,
            odd ? static_cast<unsigned char>(bytes.back()) : -1};
}

// A sort whose keys are all empty, every line shorter than the column, written out in the
// order of equal keys with no table of the lines: true when it was. A UTF-16 document, whose
// odd last byte may need another form, takes the way of every sort.
bool WroteWithEmptyKeys(std::span<char> document, std::int32_t column,
                        const std::function<void(std::string_view)>& write,
                        const std::function<void(LineCommandStep)>& step,
                        const BytesCommandTuning& tuning, const DocumentForm& form) {
    if (IsUtf16(form.encoding)) return false;
    const std::string_view bytes(document.data(), document.size());
    const std::size_t textStart = PreambleSize(bytes, form);
    // A line of fewer bytes than the column has fewer cells, so its key is empty.
    const std::optional<CountedLines> lines = CountedLines::IfAllShorter(
        bytes, form.lineBreak, textStart, static_cast<std::size_t>(column),
        PartsFor(bytes.size(), tuning.linesPerPart * 64));
    if (!lines) return false;
    RequireSortableLineCount(lines->Count());
    step(LineCommandStep::Sorting);
    step(LineCommandStep::Joining);
    if (textStart > 0) write(bytes.substr(0, textStart));
    WriteInEqualKeysOrder(*lines, tuning.linesPerPiece, tuning.linesPerPart, write);
    return true;
}

// A sort's result, handed to `write`.
void WriteSortedLines(std::span<char> document, std::int32_t column, const RankedOrder& ranked,
                      const std::function<void(std::string_view)>& write,
                      const std::function<void(LineCommandStep)>& step,
                      const BytesCommandTuning& tuning, const DocumentForm& form) {
    step(LineCommandStep::Splitting);
    // Lines that all have empty keys go out in the partition steps' order with no table.
    if (!ranked.stable && !ranked.unique &&
        WroteWithEmptyKeys(document, column, write, step, tuning, form)) {
        return;
    }
    // Where a UTF-8 line's key begins is found while the line is split, its bytes at hand.
    const std::string_view bytes(document.data(), document.size());
    const DocumentLines split =
        form.encoding == TextEncoding::Utf8 && column > 1
            ? SplitUtf8Lines(bytes, form.lineBreak, PreambleSize(bytes, form), column)
            : SplitDocument(document, form);
    RequireSortableLineCount(split.Count());
    WriteSorted(DocumentOf(document, split, column, form), ranked, tuning, write, step);
}

// A filter's result, handed to `write`. A part of the work is about linesPerPart lines of 64
// bytes.
void WriteFilteredLines(std::span<char> document, std::int32_t column, LineCommand command,
                        std::u16string_view searchText, MatchMode matchMode,
                        const std::function<void(std::string_view)>& write,
                        const std::function<void(LineCommandStep)>& step,
                        const BytesCommandTuning& tuning, const DocumentForm& form) {
    const bool keepMatching = command == LineCommand::ExtractMatches;
    if (form.encoding != TextEncoding::CodePage932) {
        const std::string required = RequiredBytes(searchText, matchMode, form.encoding);
        if (!required.empty()) {
            step(LineCommandStep::Filtering);
            const std::string_view bytes(document.data(), document.size());
            const EncodedFilter filter{form.encoding,
                                       LineBreakBytesOf(form),
                                       PreambleSize(bytes, form),
                                       column,
                                       searchText,
                                       matchMode,
                                       keepMatching,
                                       required};
            WriteFilteredEncoded(bytes, filter, tuning.linesPerPart * 64, write);
            return;
        }
        step(LineCommandStep::Splitting);
        const DocumentLines split = SplitDocument(document, form);
        step(LineCommandStep::Filtering);
        WriteFilteredDecoded(DocumentOf(document, split, column, form), searchText, matchMode,
                             keepMatching, tuning, write);
        return;
    }
    step(LineCommandStep::Filtering);
    const AnsiFilter filter{LineBreakBytes(form.lineBreak), column, searchText, matchMode,
                            keepMatching};
    WriteFilteredAnsi({document.data(), document.size()}, filter, tuning.linesPerPart * 64, write);
}

// The lines of a document under the tool's options: split at NUL with -z, else at its break.
DocumentLines SplitWithOptions(std::span<char> document, const DocumentForm& form,
                               const LineOptions& options) {
    if (!options.zeroTerminated) return SplitDocument(document, form);
    const std::string_view bytes(document.data(), document.size());
    if (IsUtf16(form.encoding)) {
        return SplitUtf16Records(bytes, PreambleSize(bytes, form),
                                 form.encoding == TextEncoding::Utf16Be);
    }
    return SplitRecords(bytes, PreambleSize(bytes, form));
}

Document DocumentWithOptions(std::span<char> bytes, const DocumentLines& split,
                             const DocumentForm& form, const LineOptions& options) {
    Document document = DocumentOf(bytes, split, options.columns.first, form);
    if (options.zeroTerminated) document.lineBreak = RecordEndOf(form);
    return document;
}

// The ranks of keys given as spans of the document's bytes, read from them as far as ranking
// needs: code page 932 keys in their encoded form, UTF-8 keys as they stand.
std::vector<std::uint32_t> RanksOfSpans(const Document& document, std::span<const ByteSpan> spans) {
    if (document.encoding == TextEncoding::CodePage932) {
        return RankKeys(EncodedKeys{document.View(), document.split, document.column, spans});
    }
    return RankKeys(Utf8Keys{document.View(), document.split, document.column, spans});
}

// Where the options put each line's key: code page 932 and UTF-8 keys are cut from the lines'
// bytes, where they are then read; the keys of other encodings are cut from the decoded lines,
// and `spans` is empty.
struct CutKeys {
    const KeySelection& selection;
    std::unique_ptr<ByteSpan[]> storage;  // filled as the lines are encoded
    std::vector<ByteSpan> fromSplit;      // or filled by the split
    std::span<ByteSpan> spans;            // in either

    std::string_view Bytes(const Document& document, std::size_t i) const {
        return document.View().substr(spans[i].start, spans[i].length);
    }
};

// The collation ranks of the keys that the options cut: code page 932 and UTF-8 keys read from
// their lines as far as ranking needs, the keys of other encodings cut from the decoded lines.
// With `numbers`, each line's number too.
std::vector<std::uint32_t> KeyRanks(const Document& document, const CutKeys& keys,
                                    const BytesCommandTuning& tuning,
                                    std::vector<LeadingNumber>* numbers = nullptr) {
    const std::size_t count = document.split.Count();
    const std::vector<LineRange> parts = PartsOfLines(count, tuning);
    if (numbers != nullptr) numbers->resize(count);
    if (keys.selection.CutsText()) {
        const DecodedKeys decoded = DecodeKeys(document, parts, [&] {
            return TextCutKeys{document, keys.selection};
        });
        if (numbers != nullptr) {
            RunParts(parts.size(), [&](std::size_t part) {
                for (std::size_t i = parts[part].first; i < parts[part].last; ++i)
                    (*numbers)[i] = LeadingNumberOf(decoded.views[i]);
            });
        }
        return RankKeys(decoded.views);
    }
    if (numbers != nullptr) {
        RunParts(parts.size(), [&](std::size_t part) {
            std::u16string key;
            for (std::size_t i = parts[part].first; i < parts[part].last; ++i) {
                const std::string_view bytes = keys.Bytes(document, i);
                key.resize(bytes.size());
                const char16_t* const end = DecodeKeyInto(bytes, document.encoding, key.data());
                (*numbers)[i] =
                    LeadingNumberOf({key.data(), static_cast<std::size_t>(end - key.data())});
            }
        });
    }
    return RanksOfSpans(document, keys.spans);
}

// The ranks of a numeric sort: by the lines' numbers, read from their bytes, and among equal
// numbers by their keys. A number of more digits than a code holds has them all compared as
// decimal texts.
std::vector<std::uint32_t> NumericRanks(const Document& document, const CutKeys& keys,
                                        const BytesCommandTuning& tuning) {
    const std::size_t count = document.split.Count();
    const std::vector<LineRange> parts = PartsOfLines(count, tuning);
    std::vector<NumberCode> codes(count);
    // Numbers are read from the bytes of code page 932 and UTF-8 keys only.
    std::vector<char> packed(parts.size(), keys.selection.CutsText() ? 0 : 1);
    RunParts(parts.size(), [&](std::size_t part) {
        for (std::size_t i = parts[part].first; i < parts[part].last && packed[part]; ++i) {
            packed[part] = NumberCodeOf(keys.Bytes(document, i), document.encoding, codes[i]);
        }
    });
    if (std::find(packed.begin(), packed.end(), 0) == packed.end()) {
        return RanksByNumberCodes(codes, [&](std::span<const std::uint32_t> lines) {
            std::vector<ByteSpan> some(lines.size());
            for (std::size_t k = 0; k < lines.size(); ++k) some[k] = keys.spans[lines[k]];
            return RanksOfSpans(document, some);
        });
    }
    std::vector<LeadingNumber> numbers;
    const std::vector<std::uint32_t> keyRanks = KeyRanks(document, keys, tuning, &numbers);
    return NumericRanks(numbers, keyRanks);
}

void WriteSortedWithOptions(std::span<char> bytes, const LineOptions& options, SortOrder direction,
                            const std::function<void(std::string_view)>& write,
                            const std::function<void(LineCommandStep)>& step,
                            const BytesCommandTuning& tuning, const DocumentForm& form) {
    const RankedOrder ranked{direction, options.stable, options.unique};
    // A key from a column to the end of the line is the window's key: a stable or unique sort
    // ranks it as the window's sort does, and only puts the ranks in another order.
    if (options.columns.last == ToLineEnd && !options.fields && !options.numeric &&
        !options.zeroTerminated) {
        WriteSortedLines(bytes, options.columns.first, ranked, write, step, tuning, form);
        return;
    }
    step(LineCommandStep::Splitting);
    const KeySelection selection(options, form.encoding);
    CutKeys keys{selection, {}, {}, {}};
    // A UTF-8 line's key is cut while the split has the line's bytes at hand.
    const bool cutBySplit = form.encoding == TextEncoding::Utf8 && !options.zeroTerminated;
    const std::string_view whole(bytes.data(), bytes.size());
    const DocumentLines split =
        cutBySplit
            ? SplitLinesCuttingKeys(
                  whole, form.lineBreak, PreambleSize(whole, form),
                  [&](std::string_view line) { return selection.KeyOf(line); }, keys.fromSplit)
            : SplitWithOptions(bytes, form, options);
    if (cutBySplit) keys.spans = keys.fromSplit;
    RequireSortableLineCount(split.Count());
    const Document document = DocumentWithOptions(bytes, split, form, options);
    // Other keys cut from the bytes are cut as the lines are encoded, run by run, so that the
    // document is read once for both. The spans are first written there, by the parts side by
    // side, and are read at random while the keys are ranked: on large pages.
    std::function<void(std::size_t, std::size_t)> cut;
    if (!selection.CutsText() && !cutBySplit) {
        keys.storage = std::make_unique_for_overwrite<ByteSpan[]>(split.Count());
        keys.spans = {keys.storage.get(), split.Count()};
        AdviseLargePages(keys.spans.data(), keys.spans.size_bytes());
        cut = [&](std::size_t first, std::size_t last) {
            for (std::size_t i = first; i < last; ++i) {
                const std::string_view key = selection.KeyOf(document.Line(i));
                keys.spans[i] = {static_cast<std::size_t>(key.data() - document.bytes.data()),
                                 key.size()};
            }
        };
    }
    const RewrittenPairs rewritten =
        EncodeLines(document, PartsOfLines(split.Count(), tuning), cut);
    step(LineCommandStep::Sorting);
    std::vector<std::uint32_t> ranks =
        options.numeric ? NumericRanks(document, keys, tuning) : KeyRanks(document, keys, tuning);
    const std::vector<std::uint32_t> order = ranked.OfRanks(std::move(ranks));
    PutBack(document, rewritten);
    step(LineCommandStep::Joining);
    if (document.textStart > 0) write(document.View().substr(0, document.textStart));
    WriteInOrder(document, order, tuning, write);
}

// Whether a pair of the code page 932 bytes is a duplicate code that encoding writes anew,
// looked for in parts side by side. Each part after the first begins after a byte below 0x40,
// a character of its own in any reading.
bool HoldsRewrittenPairs(std::string_view bytes, const BytesCommandTuning& tuning) {
    const std::size_t parts = PartsFor(bytes.size(), tuning.linesPerPart * 64);
    std::vector<std::size_t> bounds = {0};
    for (std::size_t part = 1; part < parts; ++part) {
        std::size_t at = std::max(bytes.size() / parts * part, bounds.back());
        while (at > 0 && at < bytes.size() && static_cast<unsigned char>(bytes[at - 1]) >= 0x40)
            ++at;
        bounds.push_back(at);
    }
    bounds.push_back(bytes.size());
    std::vector<char> holds(parts, 0);
    RunParts(parts, [&](std::size_t part) {
        std::vector<RewrittenPair> found;
        FindRewrittenPairs(bytes.data() + bounds[part], bounds[part + 1] - bounds[part],
                           bytes.size() - bounds[part], found);
        holds[part] = found.empty() ? 0 : 1;
    });
    return std::find(holds.begin(), holds.end(), 1) != holds.end();
}

void WriteFilteredWithOptions(std::span<char> bytes, const LineOptions& options,
                              LineCommand command, std::u16string_view searchText,
                              MatchMode matchMode,
                              const std::function<void(std::string_view)>& write,
                              const std::function<void(LineCommandStep)>& step,
                              const BytesCommandTuning& tuning, const DocumentForm& form) {
    const bool keepMatching = command == LineCommand::ExtractMatches;
    // A plain code page 932 filter looks for the bytes of the search text first, as the
    // window's filter does, and cuts the key only of a line where they stand.
    const KeySelection keys(options, form.encoding);
    if (form.encoding == TextEncoding::CodePage932 && !options.ignoreCase &&
        !options.regularExpression && !options.zeroTerminated && keys.SplitsAsEncoded()) {
        step(LineCommandStep::Filtering);
        const AnsiFilter filter{LineBreakBytes(form.lineBreak),
                                options.fields ? 1 : options.columns.first,
                                searchText,
                                matchMode,
                                keepMatching,
                                &keys};
        WriteFilteredAnsi({bytes.data(), bytes.size()}, filter, tuning.linesPerPart * 64, write);
        return;
    }
    OptionFilter filter(options, form.encoding, searchText, matchMode, keepMatching);
    // Where a key could take other bytes from its line's encoded form, and a duplicate code in
    // its other form stands in the document, every line is asked, also one where no form of the
    // search text stands in the bytes as they are.
    const bool rewrites =
        filter.CutsEncoded() && HoldsRewrittenPairs({bytes.data(), bytes.size()}, tuning);
    if (filter.CutsEncoded() && !rewrites) filter.CutFromLinesAsTheyStand();
    const std::string_view whole(bytes.data(), bytes.size());
    const std::size_t textStart = PreambleSize(whole, form);
    // A UTF-16 text of whole units: an odd last byte takes the way of every line.
    const std::size_t unitSize = IsUtf16(form.encoding) ? 2 : 1;
    if (filter.LooksForForms() && (whole.size() - textStart) % unitSize == 0 && !rewrites) {
        // Only the lines where the forms stand are found: the bytes need no split.
        step(LineCommandStep::Filtering);
        if (textStart > 0) write(whole.substr(0, textStart));
        const std::string_view lineBreak =
            options.zeroTerminated ? RecordEndOf(form) : LineBreakBytesOf(form);
        WriteFilteredByForms(whole.substr(textStart), lineBreak, unitSize, filter, keepMatching,
                             tuning.linesPerPart * 64, write);
        return;
    }
    step(LineCommandStep::Splitting);
    const DocumentLines split = SplitWithOptions(bytes, form, options);
    const Document document = DocumentWithOptions(bytes, split, form, options);
    step(LineCommandStep::Filtering);
    const auto makeKeeps = [&] {
        return [&, part = std::make_shared<OptionFilter::Part>(filter, document.View())](
                   std::size_t i) { return part->Keeps(document.Line(i)); };
    };
    WriteKeptLines(document, makeKeeps, tuning, write);
}

}  // namespace

void RequireSortableLineCount(std::size_t lines) {
    if (lines > MaxSortedLines) {
        throw std::length_error("too many lines to sort: " + std::to_string(lines) + " (at most " +
                                std::to_string(MaxSortedLines) + ")");
    }
}

void WriteLineCommandOnBytes(std::span<char> document, std::int32_t column, LineCommand command,
                             std::u16string_view searchText, MatchMode matchMode,
                             const std::function<void(std::string_view)>& write,
                             const std::function<void(LineCommandStep)>& onStep,
                             const BytesCommandTuning& tuning, const DocumentForm& form) {
    const auto step = [&](LineCommandStep s) {
        if (onStep) onStep(s);
    };
    if (IsFilter(command)) {
        WriteFilteredLines(document, column, command, searchText, matchMode, write, step, tuning,
                           form);
    } else {
        const SortOrder direction =
            command == LineCommand::SortDescending ? SortOrder::Descending : SortOrder::Ascending;
        WriteSortedLines(document, column, RankedOrder{direction}, write, step, tuning, form);
    }
}

void WriteLineCommandOnBytes(std::span<char> document, const LineOptions& options,
                             LineCommand command, std::u16string_view searchText,
                             MatchMode matchMode,
                             const std::function<void(std::string_view)>& write,
                             const std::function<void(LineCommandStep)>& onStep,
                             const BytesCommandTuning& tuning, const DocumentForm& form) {
    if (options.AsTheWindow()) {
        WriteLineCommandOnBytes(document, options.columns.first, command, searchText, matchMode,
                                write, onStep, tuning, form);
        return;
    }
    const auto step = [&](LineCommandStep s) {
        if (onStep) onStep(s);
    };
    if (IsFilter(command)) {
        WriteFilteredWithOptions(document, options, command, searchText, matchMode, write, step,
                                 tuning, form);
    } else {
        WriteSortedWithOptions(
            document, options,
            command == LineCommand::SortDescending ? SortOrder::Descending : SortOrder::Ascending,
            write, step, tuning, form);
    }
}

void WriteLineCommandOnBytes(std::span<char> document, std::u16string_view columnCaption,
                             LineCommand command, std::u16string_view searchText,
                             MatchMode matchMode,
                             const std::function<void(std::string_view)>& write,
                             const std::function<void(LineCommandStep)>& onStep,
                             const BytesCommandTuning& tuning, const DocumentForm& form) {
    WriteLineCommandOnBytes(document, ColumnOfCaption(columnCaption), command, searchText,
                            matchMode, write, onStep, tuning, form);
}

void WriteLineCommandOnBytes(std::string document, std::u16string_view columnCaption,
                             LineCommand command, std::u16string_view searchText,
                             MatchMode matchMode,
                             const std::function<void(std::string_view)>& write,
                             const std::function<void(LineCommandStep)>& onStep,
                             const BytesCommandTuning& tuning, const DocumentForm& form) {
    WriteLineCommandOnBytes(std::span<char>(document), columnCaption, command, searchText,
                            matchMode, write, onStep, tuning, form);
}

std::string RunLineCommandOnBytes(std::string document, std::u16string_view columnCaption,
                                  LineCommand command, std::u16string_view searchText,
                                  MatchMode matchMode,
                                  const std::function<void(LineCommandStep)>& onStep,
                                  const BytesCommandTuning& tuning, const DocumentForm& form) {
    std::string result;
    const std::size_t documentSize = document.size();
    const auto gather = [&](std::string_view piece) {
        if (result.empty()) {
            // A sort's result is as long as the document, a filter's at most as long; pages
            // that are not written are never touched.
            result.reserve(documentSize);
            AdviseLargePagesForReserve(result);
        }
        result += piece;
    };
    WriteLineCommandOnBytes(std::move(document), columnCaption, command, searchText, matchMode,
                            gather, onStep, tuning, form);
    return result;
}

}  // namespace tavisk
