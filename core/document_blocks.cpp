// SPDX-License-Identifier: MIT
#include "core/document_blocks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/ansi.h"
#include "core/code_page_932.h"
#include "core/eight_units.h"
#include "core/japanese_detection.h"
#include "core/utf16.h"
#include "core/worker_threads.h"

namespace tavisk {
namespace {

constexpr std::array<TextEncoding, 3> MarkedEncodings = {TextEncoding::Utf8, TextEncoding::Utf16Le,
                                                         TextEncoding::Utf16Be};
constexpr std::size_t LongestMark = 3;

// Eight bytes at a time: most of a text that is mostly ASCII is passed over in words.
bool HasNonAscii(std::string_view bytes) {
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, sizeof word);
        if ((word & 0x8080808080808080u) != 0) return true;
    }
    return std::any_of(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
}

// A UTF-8 lead byte followed by fewer continuation bytes than it announces: the start of a
// character that more bytes could complete.
bool IsCutUtf8Character(std::string_view bytes) {
    if (bytes.empty()) return false;
    const auto lead = static_cast<unsigned char>(bytes.front());
    const std::size_t announced = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    return bytes.size() - 1 < announced &&
           std::all_of(bytes.begin() + 1, bytes.end(),
                       [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; });
}

// Whether the bytes hold `byte`: a large block is searched in parts side by side.
bool HoldsByte(std::string_view bytes, char byte) {
    constexpr std::size_t BytesPerPart = std::size_t{4} << 20;
    const std::size_t parts = PartsFor(bytes.size(), BytesPerPart);
    if (parts <= 1) return bytes.find(byte) != bytes.npos;
    std::vector<char> held(parts, 0);
    RunParts(parts, [&](std::size_t p) {
        const std::size_t from = bytes.size() * p / parts;
        held[p] = bytes.substr(from, bytes.size() * (p + 1) / parts - from).find(byte) !=
                  std::string_view::npos;
    });
    return std::find(held.begin(), held.end(), 1) != held.end();
}

bool IsLoneSurrogateAt(const char16_t* begin, const char16_t* end, const char16_t* at) {
    if (IsHighSurrogate(*at)) return at + 1 == end || !IsLowSurrogate(at[1]);
    if (IsLowSurrogate(*at)) return at == begin || !IsHighSurrogate(at[-1]);
    return false;
}

char16_t* DecodePieceText(TextEncoding encoding, std::string_view piece, char16_t* out) {
    switch (encoding) {
        case TextEncoding::CodePage932:
            return DecodeAnsiInto(piece, out);
        case TextEncoding::Utf8:
            return DecodeUtf8Into(piece, out);
        case TextEncoding::EucJp:
            return DecodeEucJpInto(piece, out);
        case TextEncoding::Utf16Le:
            return DecodeUtf16Into(piece, false, false, out);
        case TextEncoding::Utf16Be:
            return DecodeUtf16Into(piece, true, false, out);
    }
    return out;
}

// What the text from..to, decoded from `piece`, holds that a save would not give back, its
// first place counted from `from`. Unless `firstWanted`, the first place of the duplicate
// codes is not looked for (one before them is known). A piece ends where a character ends,
// and in UTF-16 never on a high surrogate but at the end, so a surrogate's partner is always
// in its own piece.
InexactPlaces PlacesIn(TextEncoding encoding, std::string_view piece, const char16_t* from,
                       const char16_t* to, std::string& scratch, bool firstWanted) {
    InexactPlaces places;
    const auto note = [&](std::size_t at, std::size_t count) {
        places.count += count;
        places.first = std::min(places.first, at);
    };
    std::size_t lone = 0;
    const char16_t* firstLone = nullptr;
    for (const char16_t* p = from; p != to; ++p) {
        // Eight units at a time where none is a surrogate, as in most text.
        while (to - p >= 8 && EightUnits::MaskedEqual(p, 0xF800, 0xD800) == 0) p += 8;
        if (p == to) break;
        if ((*p & 0xF800) != 0xD800 || !IsLoneSurrogateAt(from, to, p)) continue;
        if (firstLone == nullptr) firstLone = p;
        ++lone;
    }
    if (lone > 0) note(static_cast<std::size_t>(firstLone - from), lone);
    // Duplicate codes: the pairs that a save writes in another form.
    if (encoding == TextEncoding::CodePage932) {
        scratch.assign(piece);
        WriteInEncodedForm(scratch.data(), scratch.size(), scratch.size());
    } else if (encoding == TextEncoding::EucJp) {
        scratch = EncodeEucJp(std::u16string_view(from, static_cast<std::size_t>(to - from)));
    } else {
        return places;
    }
    if (scratch == piece) return places;
    std::size_t changed = 0;
    std::size_t firstChanged = piece.size();
    for (std::size_t k = 0; k < piece.size() && k < scratch.size(); ++k) {
        if (piece[k] == scratch[k]) continue;
        firstChanged = std::min(firstChanged, k);
        ++changed;
        ++k;  // a changed character is two bytes or more: one place
    }
    if (changed == 0) return places;
    if (!firstWanted) {
        places.count += changed;
        return places;
    }
    std::u16string before(firstChanged, u'\0');
    const std::size_t unitsBefore = static_cast<std::size_t>(
        DecodeDocumentInto(piece.substr(0, firstChanged), {encoding}, before.data()) -
        before.data());
    note(unitsBefore, changed);
    return places;
}

}  // namespace

void Utf16BreakScan::Look(std::string_view block) {
    const auto* p = reinterpret_cast<const unsigned char*>(block.data());
    std::size_t i = 0;
    const auto unitIs = [&](unsigned first, unsigned second, char16_t unit) {
        return bigEndian_ ? first == 0 && second == unit : second == 0 && first == unit;
    };
    const auto look = [&](unsigned first, unsigned second) {
        anyCr_ = anyCr_ || unitIs(first, second, u'\r');
        anyLf_ = anyLf_ || unitIs(first, second, u'\n');
    };
    if (pending_ >= 0 && !block.empty()) {
        look(static_cast<unsigned>(pending_), p[0]);
        pending_ = -1;
        i = 1;
    }
    for (; i + 1 < block.size() && !anyCr_; i += 2) look(p[i], p[i + 1]);
    if (i < block.size() && !anyCr_) pending_ = p[i];
}

bool DocumentFormDetector::MayBeUtf16() const {
    if (encoding_) return IsUtf16(*encoding_);
    return head_.size() < 2 || head_.starts_with(Utf16LeByteOrderMark) ||
           head_.starts_with(Utf16BeByteOrderMark);
}

void DocumentFormDetector::Look(std::string_view block) {
    // The head first: without a UTF-16 mark there, no UTF-16 break is looked for.
    if (head_.size() < LongestMark) {
        head_.append(block.substr(0, LongestMark - head_.size()));
    }
    if (MayBeUtf16() && !lineBreak_) {
        littleEndian_.Look(block);
        bigEndian_.Look(block);
    }
    // CR and LF are never part of a character in the byte encodings: they are found in any
    // block. Once a CR is found, the break is CR LF whatever follows.
    if (!lineBreak_ && !anyCr_) {
        anyCr_ = HoldsByte(block, '\r');
        anyLf_ = anyLf_ || (!anyCr_ && block.find('\n') != block.npos);
    }
    if (!encoding_ && utf8_.valid) {
        utf8Pieces_.Add(block, [this](std::string_view piece) { CheckUtf8(piece); });
    }
    if (!encoding_ && eucJp_.valid) {
        eucJpPieces_.Add(block, [this](std::string_view piece) { CheckEucJp(piece); });
        if (eucJp_.valid) Sample(block);
    }
}

void DocumentFormDetector::CheckUtf8(std::string_view piece) {
    if (!utf8_.valid) return;
    const Utf8Check check = CheckUtf8InParts(piece);
    utf8_.valid = check.valid;
    utf8_.anyNonAscii = utf8_.anyNonAscii || check.anyNonAscii;
}

void DocumentFormDetector::CheckEucJp(std::string_view piece) {
    if (!eucJp_.valid) return;
    const EucJpCheck check = tavisk::CheckEucJp(piece);
    eucJp_.valid = check.valid;
    eucJp_.anyNonAscii = eucJp_.anyNonAscii || check.anyNonAscii;
}

void DocumentFormDetector::Sample(std::string_view block) {
    // Chunks of a text that is mostly ASCII, such as a log, which hold the few lines that tell.
    // They are cut at fixed places in the file, so that the sample does not depend on where the
    // blocks end.
    while (!block.empty() && sample_.size() < SampleSize) {
        const std::string_view part = block.substr(0, SampleChunk - chunk_.size());
        chunk_.append(part);
        chunkHasNonAscii_ = chunkHasNonAscii_ || HasNonAscii(part);
        block.remove_prefix(part.size());
        if (chunk_.size() == SampleChunk) EndChunk();
    }
}

void DocumentFormDetector::EndChunk() {
    if (chunkHasNonAscii_) sample_.append(chunk_);
    chunk_.clear();
    chunkHasNonAscii_ = false;
}

DocumentForm DocumentFormDetector::Finish(bool inputEnds) {
    if (!encoding_ && utf8_.valid) {
        utf8Pieces_.Finish([&](std::string_view piece) {
            if (inputEnds || !IsCutUtf8Character(piece)) CheckUtf8(piece);
        });
    }
    if (!encoding_ && eucJp_.valid) {
        if (inputEnds) eucJpPieces_.Finish([this](std::string_view piece) { CheckEucJp(piece); });
        if (sample_.size() < SampleSize) EndChunk();
    }
    const auto marked = [&](TextEncoding encoding) {
        return head_.starts_with(ByteOrderMarkOf(encoding));
    };
    DocumentForm form;
    if (encoding_) {
        form.encoding = *encoding_;
    } else if (const auto mark =
                   std::find_if(MarkedEncodings.begin(), MarkedEncodings.end(), marked);
               mark != MarkedEncodings.end()) {
        form.encoding = *mark;
    } else if (utf8_.valid && utf8_.anyNonAscii) {
        form.encoding = TextEncoding::Utf8;
    } else if (eucJp_.valid && eucJp_.anyNonAscii && RatesAsEucJp(sample_)) {
        form.encoding = TextEncoding::EucJp;
    } else {
        form.encoding = TextEncoding::CodePage932;
    }
    form.byteOrderMark = !ByteOrderMarkOf(form.encoding).empty() && marked(form.encoding);
    if (lineBreak_) {
        form.lineBreak = *lineBreak_;
    } else if (IsUtf16(form.encoding)) {
        const Utf16BreakScan& scan =
            form.encoding == TextEncoding::Utf16Be ? bigEndian_ : littleEndian_;
        form.lineBreak = scan.AnyCr() || !scan.AnyLf() ? LineBreak::CrLf : LineBreak::Lf;
    } else {
        form.lineBreak = anyCr_ || !anyLf_ ? LineBreak::CrLf : LineBreak::Lf;
    }
    return form;
}

DocumentDecoder::DocumentDecoder(const DocumentForm& form, std::size_t bytesPerPart)
    : form_(form),
      pieces_(form.encoding),
      mark_(form.byteOrderMark ? ByteOrderMarkOf(form.encoding) : std::string_view()),
      markTold_(mark_.empty()),
      bytesPerPart_(bytesPerPart) {}

char16_t* DocumentDecoder::Decode(std::string_view block, char16_t* out) {
    while (!markTold_ && !block.empty()) {
        if (block.front() != mark_[markMatched_]) {
            // Not the mark after all: what matched so far is text.
            markTold_ = true;
            pieces_.Add(mark_.substr(0, markMatched_),
                        [&](std::string_view piece) { out = DecodePiece(piece, out); });
            break;
        }
        block.remove_prefix(1);
        markTold_ = ++markMatched_ == mark_.size();
    }
    pieces_.Add(block, [&](std::string_view piece) { out = DecodePiece(piece, out); });
    return out;
}

char16_t* DocumentDecoder::Finish(char16_t* out) {
    if (!markTold_) {  // the bytes end inside the mark, which is then no mark
        markTold_ = true;
        pieces_.Add(mark_.substr(0, markMatched_),
                    [&](std::string_view piece) { out = DecodePiece(piece, out); });
    }
    if (!IsUtf16(form_.encoding)) {
        pieces_.Finish([&](std::string_view piece) { out = DecodePiece(piece, out); });
        return out;
    }
    // What UTF-16 leaves over at the end is read as escapes.
    const bool bigEndian = form_.encoding == TextEncoding::Utf16Be;
    int oddByte = -1;
    pieces_.Finish([&](std::string_view piece) {
        if (piece.size() % 2 != 0) oddByte = static_cast<unsigned char>(piece.back());
        out = DecodePiece(piece.substr(0, piece.size() / 2 * 2), out);
    });
    char16_t* const begin = out - written_;
    char16_t* const end = EscapeUtf16Tail(begin, out, bigEndian, oddByte);
    if (oddByte >= 0) NotePlace(static_cast<std::size_t>(end - begin) - 1, 1);
    written_ = static_cast<std::size_t>(end - begin);
    return end;
}

char16_t* DocumentDecoder::DecodePiece(std::string_view piece, char16_t* out) {
    const std::size_t parts = PartsFor(piece.size(), bytesPerPart_);
    if (parts > 1) return DecodeInParts(piece, parts, out);
    char16_t* const end = DecodePieceText(form_.encoding, piece, out);
    NotePlaces(PlacesIn(form_.encoding, piece, out, end, scratch_,
                        inexact_.first == std::u16string_view::npos));
    written_ += static_cast<std::size_t>(end - out);
    return end;
}

// Each part ends where a character ends, so it decodes on its own as it does inside the piece,
// just as the pieces of the blocks do; the parts' texts are then put together in order.
char16_t* DocumentDecoder::DecodeInParts(std::string_view piece, std::size_t parts, char16_t* out) {
    parts_.resize(parts);
    std::size_t from = 0;
    for (std::size_t p = 0; p < parts; ++p) {
        const std::size_t to =
            p + 1 == parts
                ? piece.size()
                : from + CompleteCharactersLength(
                             form_.encoding,
                             piece.substr(from,
                                          std::max(from, piece.size() * (p + 1) / parts) - from));
        parts_[p].bytes = piece.substr(from, to - from);
        from = to;
    }
    RunParts(parts, [&](std::size_t p) {
        Part& part = parts_[p];
        if (p != 0 && part.text.size() < part.bytes.size()) part.text.resize(part.bytes.size());
        char16_t* const begin = p == 0 ? out : part.text.data();
        part.end = DecodePieceText(form_.encoding, part.bytes, begin);
        part.places = PlacesIn(form_.encoding, part.bytes, begin, part.end, part.scratch, true);
    });
    for (std::size_t p = 0; p < parts; ++p) {
        const Part& part = parts_[p];
        const char16_t* const begin = p == 0 ? out : part.text.data();
        const std::size_t units = static_cast<std::size_t>(part.end - begin);
        if (p != 0) std::copy_n(begin, units, out);
        NotePlaces(part.places);
        written_ += units;
        out += units;
    }
    return out;
}

void DocumentDecoder::NotePlaces(const InexactPlaces& places) {
    if (places.count == 0) return;
    inexact_.count += places.count;
    if (places.first != std::u16string_view::npos) {
        inexact_.first = std::min(inexact_.first, written_ + places.first);
    }
}

void DocumentDecoder::NotePlace(std::size_t at, std::size_t count) {
    inexact_.count += count;
    inexact_.first = std::min(inexact_.first, at);
}

}  // namespace tavisk
