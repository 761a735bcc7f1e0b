// SPDX-License-Identifier: MIT
#include "io/document_reading.h"

#include <new>
#include <string_view>

#include "core/document_blocks.h"
#include "core/fresh_memory.h"
#include "io/document_file.h"

namespace tavisk {
namespace {

// The text of the bytes, in the given form. Every byte gives at most one code unit, so room for
// as many units as the first pass found bytes holds the text unless the file has grown since;
// the room that is left over is never touched, so of a large text it takes no memory.
std::optional<QString> DecodeFile(const OpenedFile& file, std::size_t blockSize,
                                  std::size_t expectedBytes, const DocumentForm& form,
                                  QString& text, InexactPlaces& inexact) {
    std::size_t room = expectedBytes;
    text = QString(static_cast<qsizetype>(room), Qt::Uninitialized);
    AdviseLargePages(text.data(), room * sizeof(char16_t));
    std::size_t written = 0;
    std::size_t read = 0;
    DocumentDecoder decoder(form);
    const auto units = [&] { return reinterpret_cast<char16_t*>(text.data()); };
    const std::optional<QString> failure =
        file.ReadInBlocks(blockSize, [&](std::string_view block) {
            read += block.size();
            if (read > room) {
                // Grown since the first pass: the string is reallocated, which for a large
                // one remaps its pages instead of copying them.
                room = std::max(read, room + room / 2);
                text.resize(static_cast<qsizetype>(room));
            }
            written = static_cast<std::size_t>(decoder.Decode(block, units() + written) - units());
        });
    if (failure) return failure;
    written = static_cast<std::size_t>(decoder.Finish(units() + written) - units());
    text.resize(static_cast<qsizetype>(written));  // the room is kept: no copy
    inexact = decoder.Inexact();
    return std::nullopt;
}

}  // namespace

DocumentRead ReadDocument(const QString& path, std::size_t blockSize) {
    const OpenedFile file(path);
    if (file.Failure()) return {{}, file.Failure(), {}};
    DocumentRead result;
    try {
        DocumentFormDetector detector;
        std::size_t bytes = 0;
        result.failure = file.ReadInBlocks(blockSize, [&](std::string_view block) {
            detector.Look(block);
            bytes += block.size();
        });
        if (!result.failure) {
            result.document.form = detector.Finish();
            result.failure = DecodeFile(file, blockSize, bytes, result.document.form,
                                        result.document.text, result.inexact);
        }
    } catch (const std::bad_alloc&) {
        result.failure = NotEnoughMemoryReason();
    }
    if (result.failure) result.document = {};
    return result;
}

}  // namespace tavisk
