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

#include "core/character_pieces.h"
#include "core/document_form.h"
#include "core/utf8.h"

namespace tavisk {

class DocumentFormDetector {
public:
    // A given encoding or line break is taken as it is (see DetectDocumentForm).
    explicit DocumentFormDetector(std::optional<TextEncoding> encoding = std::nullopt,
                                  std::optional<LineBreak> lineBreak = std::nullopt)
        : encoding_(encoding), lineBreak_(lineBreak) {}

    void Look(std::string_view block);

    // The form of all the bytes looked at, as DetectDocumentForm tells it.
    DocumentForm Finish();

private:
    void Check(std::string_view piece);

    std::optional<TextEncoding> encoding_;
    std::optional<LineBreak> lineBreak_;
    std::string head_;  // the first bytes, as many as the mark has
    CharacterPieces pieces_{TextEncoding::Utf8};
    Utf8Check utf8_;
    bool anyCr_ = false;
    bool anyLf_ = false;
};

class DocumentDecoder {
public:
    explicit DocumentDecoder(const DocumentForm& form);

    // Decodes the next block into `out`, which has room for as many code units as the bytes of
    // this block and of the blocks before that are not yet decoded (no character takes more
    // units than bytes); returns the end of what was written.
    char16_t* Decode(std::string_view block, char16_t* out);

    // Decodes what is left at the end of all the bytes.
    char16_t* Finish(char16_t* out);

private:
    char16_t* DecodePiece(std::string_view piece, char16_t* out) const;

    DocumentForm form_;
    CharacterPieces pieces_;
    // The bytes at the start that match the mark so far, while it is not yet told whether the
    // form's mark is there; they are text when it is not.
    std::size_t markMatched_ = 0;
    bool markTold_;
};

}  // namespace tavisk
