// SPDX-License-Identifier: MIT
#include "core/document_blocks.h"

#include "core/ansi.h"

namespace tavisk {

void DocumentFormDetector::Look(std::string_view block) {
    if (head_.size() < Utf8ByteOrderMark.size()) {
        head_.append(block.substr(0, Utf8ByteOrderMark.size() - head_.size()));
    }
    // CR and LF are never part of a character in either encoding: they are found in any block.
    // Once a CR is found, the break is CR LF whatever follows.
    if (!lineBreak_ && !anyCr_) {
        anyCr_ = block.find('\r') != block.npos;
        anyLf_ = anyLf_ || (!anyCr_ && block.find('\n') != block.npos);
    }
    if (!encoding_ && utf8_.valid) {
        pieces_.Add(block, [this](std::string_view piece) { Check(piece); });
    }
}

void DocumentFormDetector::Check(std::string_view piece) {
    if (!utf8_.valid) return;
    const Utf8Check check = CheckUtf8(piece);
    utf8_.valid = check.valid;
    utf8_.anyNonAscii = utf8_.anyNonAscii || check.anyNonAscii;
}

DocumentForm DocumentFormDetector::Finish() {
    if (!encoding_ && utf8_.valid) {
        pieces_.Finish([this](std::string_view piece) { Check(piece); });
    }
    DocumentForm form;
    const bool marked = head_ == Utf8ByteOrderMark;
    if (encoding_) {
        form.encoding = *encoding_;
    } else if (marked) {
        form.encoding = TextEncoding::Utf8;
    } else {
        form.encoding =
            utf8_.valid && utf8_.anyNonAscii ? TextEncoding::Utf8 : TextEncoding::CodePage932;
    }
    form.byteOrderMark = marked && form.encoding == TextEncoding::Utf8;
    if (lineBreak_) {
        form.lineBreak = *lineBreak_;
    } else {
        form.lineBreak = anyCr_ || !anyLf_ ? LineBreak::CrLf : LineBreak::Lf;
    }
    return form;
}

DocumentDecoder::DocumentDecoder(const DocumentForm& form)
    : form_(form), pieces_(form.encoding), markTold_(!form.byteOrderMark) {}

char16_t* DocumentDecoder::Decode(std::string_view block, char16_t* out) {
    const std::string_view mark = Utf8ByteOrderMark;
    while (!markTold_ && !block.empty()) {
        if (block.front() != mark[markMatched_]) {
            // Not the mark after all: what matched so far is text.
            markTold_ = true;
            pieces_.Add(mark.substr(0, markMatched_),
                        [&](std::string_view piece) { out = DecodePiece(piece, out); });
            break;
        }
        block.remove_prefix(1);
        markTold_ = ++markMatched_ == mark.size();
    }
    pieces_.Add(block, [&](std::string_view piece) { out = DecodePiece(piece, out); });
    return out;
}

char16_t* DocumentDecoder::Finish(char16_t* out) {
    if (!markTold_) {  // the bytes end inside the mark, which is then no mark
        markTold_ = true;
        pieces_.Add(Utf8ByteOrderMark.substr(0, markMatched_),
                    [&](std::string_view piece) { out = DecodePiece(piece, out); });
    }
    pieces_.Finish([&](std::string_view piece) { out = DecodePiece(piece, out); });
    return out;
}

char16_t* DocumentDecoder::DecodePiece(std::string_view piece, char16_t* out) const {
    return form_.encoding == TextEncoding::CodePage932 ? DecodeAnsiInto(piece, out)
                                                       : DecodeUtf8Into(piece, out);
}

}  // namespace tavisk
