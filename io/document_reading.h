// SPDX-License-Identifier: MIT
#pragma once
// A document file read into its text, a block of its bytes at a time: beside the text only one
// block is held, never the whole file.
#include <QString>
#include <cstddef>
#include <optional>

#include "core/document_blocks.h"
#include "io/document_text.h"

namespace tavisk {

inline constexpr std::size_t DocumentBlockSize = 1 << 20;

struct [[nodiscard]] DocumentRead {
    DocumentText document;           // empty when the file could not be read
    std::optional<QString> failure;  // the reason it could not be read; none when it was
    // What of the file a save would not give back byte for byte (see InexactPlaces).
    InexactPlaces inexact;
};

// The text of the file at `path`, in the form its bytes tell, exactly as FromDocumentBytes
// gives it for the file's bytes. The file is refused as ReadWholeFile refuses it, and so is a
// file for which memory runs out. It is read twice, once for its form and once for its text;
// a file that changes in between is decoded, byte for byte, as it is on the second pass.
DocumentRead ReadDocument(const QString& path, std::size_t blockSize = DocumentBlockSize);

}  // namespace tavisk
