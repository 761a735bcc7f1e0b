// SPDX-License-Identifier: MIT
#pragma once
// The lines that a part of a filter's work keeps, as runs of the document's bytes: the filters
// on a document's bytes find their kept lines part by part, side by side, and hand them on in
// order.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavisk {

// Of the result, handed on at once.
inline constexpr std::size_t KeptPieceSize = std::size_t{1} << 20;

// Where a part's kept bytes go: handed on a piece at a time as they come (the first part), or
// kept until the parts before them are out. The last break stays back until the end, where the
// join may take it off. A kept part holds where its runs of lines stand in the document, and
// copies only the lines that it wrote anew: a delete copies nothing into fresh memory.
class KeptBytes {
public:
    // held_ is given room for `most` bytes at the start, the most it is expected to hold:
    // within them it never moves to a larger block, a copy of megabytes whose old block,
    // unmapped, would stop the other cores' work too. Room not written to costs no memory.
    KeptBytes(std::string_view document, std::size_t holdBack,
              const std::function<void(std::string_view)>* write, std::size_t most);

    void Append(std::string_view bytes);

    // Room for `size` kept bytes after those so far, which the caller writes before it keeps
    // any more: a line copied and written anew in place, with no copy between.
    char* Room(std::size_t size);

    bool Empty() const { return total_ == 0; }

    void DropLast(std::size_t bytes);

    // Writes what is held: short pieces gathered into blocks, long ones from where they stand.
    void Finish(const std::function<void(std::string_view)>& write);

private:
    // Bytes of the document, or of held_.
    struct Piece {
        bool copied;
        std::size_t at;
        std::size_t size;
    };

    void Hold(std::string_view bytes);
    void AddPiece(bool copied, std::size_t at, std::size_t size);

    std::string_view document_;
    std::size_t holdBack_;
    const std::function<void(std::string_view)>* write_;
    std::string held_;  // the first part: what is not out yet; the others: their copied lines
    std::vector<Piece> pieces_;
    std::size_t total_ = 0;
};

// Writes the kept bytes of a filter's parts in order. Every kept line went in with its break;
// where the document's last line had none and is not among them (`dropLastBreak`), the break
// of the last kept line is taken off again.
void FinishKeptParts(const std::vector<std::unique_ptr<KeptBytes>>& kept, bool dropLastBreak,
                     std::size_t breakSize, const std::function<void(std::string_view)>& write);

}  // namespace tavisk
