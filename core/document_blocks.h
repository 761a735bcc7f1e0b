// SPDX-License-Identifier: MIT
#pragma once
// A document file's form and text, worked out from its bytes as they come in blocks of any
// size, so that a large file never has to be held whole: the form in one pass over the bytes
// and the text in a second one. Both give exactly what DetectDocumentForm and DecodeDocument
// give for all the bytes at once.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/character_pieces.h"
#include "core/document_form.h"
#include "core/euc_jp.h"
#include "core/utf8.h"

namespace tavisk {

// Whether a UTF-16 text, read in blocks, holds a CR unit or an LF unit.
class Utf16BreakScan {
public:
    explicit Utf16BreakScan(bool bigEndian) : bigEndian_(bigEndian) {}
    void Look(std::string_view block);
    bool AnyCr() const { return anyCr_; }
    bool AnyLf() const { return anyLf_; }

private:
    bool bigEndian_;
    int pending_ = -1;  // the first byte of a unit that the block's end cut
    bool anyCr_ = false;
    bool anyLf_ = false;
};

class DocumentFormDetector {
public:
    // A given encoding or line break is taken as it is (see DetectDocumentForm).
    explicit DocumentFormDetector(std::optional<TextEncoding> encoding = std::nullopt,
                                  std::optional<LineBreak> lineBreak = std::nullopt)
        : encoding_(encoding), lineBreak_(lineBreak) {}

    void Look(std::string_view block);

    // The form of all the bytes looked at, as DetectDocumentForm tells it. Unless `inputEnds`,
    // more bytes follow them: a character that their end cuts is not held against UTF-8 or
    // EUC-JP.
    DocumentForm Finish(bool inputEnds = true);

private:
    void CheckUtf8(std::string_view piece);
    void CheckEucJp(std::string_view piece);
    void Sample(std::string_view block);
    void EndChunk();
    bool MayBeUtf16() const;

    // Of the bytes of a text that are not all ASCII, this much is given to ICU's detector.
    static constexpr std::size_t SampleSize = 64 << 10;
    static constexpr std::size_t SampleChunk = 4096;

    std::optional<TextEncoding> encoding_;
    std::optional<LineBreak> lineBreak_;
    std::string head_;  // the first bytes, as many as the longest mark has
    CharacterPieces utf8Pieces_{TextEncoding::Utf8};
    Utf8Check utf8_;
    CharacterPieces eucJpPieces_{TextEncoding::EucJp};
    EucJpCheck eucJp_;
    std::string sample_;  // chunks of the bytes that hold a byte that is not ASCII
    std::string chunk_;   // the chunk so far
    bool chunkHasNonAscii_ = false;
    Utf16BreakScan littleEndian_{false};
    Utf16BreakScan bigEndian_{true};
    bool anyCr_ = false;
    bool anyLf_ = false;
};

// What a file holds that a save would not give back byte for byte: bytes that are not text in
// its encoding (kept as escapes, or in UTF-16 as lone surrogates), and characters whose bytes
// are not the form a save writes (duplicate codes). `first` is where the first one stands in
// the text, in code units.
struct InexactPlaces {
    std::size_t count = 0;
    std::size_t first = std::u16string_view::npos;
};

class DocumentDecoder {
public:
    // A piece of the bytes (a block, less what a character cut at its end carries over) of at
    // least twice this many bytes is decoded in parts side by side, cut where a character ends.
    static constexpr std::size_t DefaultBytesPerPart = std::size_t{256} << 10;

    explicit DocumentDecoder(const DocumentForm& form,
                             std::size_t bytesPerPart = DefaultBytesPerPart);

    // Decodes the next block into `out`, which has room for as many code units as the bytes of
    // this block and of the blocks before that are not yet decoded (no character takes more
    // units than bytes), and follows what the blocks before wrote; returns the end of what was
    // written.
    char16_t* Decode(std::string_view block, char16_t* out);

    // Decodes what is left at the end of all the bytes.
    char16_t* Finish(char16_t* out);

    // Of all the text written, once it is finished.
    const InexactPlaces& Inexact() const { return inexact_; }

private:
    // A part of a piece, decoded on a thread of its own.
    struct Part {
        std::string_view bytes;
        std::u16string text;  // its text, but for the first part's, which goes to `out`
        const char16_t* end = nullptr;
        InexactPlaces places;  // counted from the part's start
        std::string scratch;
    };

    char16_t* DecodePiece(std::string_view piece, char16_t* out);
    char16_t* DecodeInParts(std::string_view piece, std::size_t parts, char16_t* out);
    // Counts the places of text just decoded, which the text written so far precedes.
    void NotePlaces(const InexactPlaces& places);
    void NotePlace(std::size_t at, std::size_t count);

    DocumentForm form_;
    CharacterPieces pieces_;
    std::string_view mark_;
    // The bytes at the start that match the mark so far, while it is not yet told whether the
    // form's mark is there; they are text when it is not.
    std::size_t markMatched_ = 0;
    bool markTold_;
    std::size_t written_ = 0;  // code units of text so far
    InexactPlaces inexact_;
    std::string scratch_;
    std::size_t bytesPerPart_;
    std::vector<Part> parts_;
};

}  // namespace tavisk
