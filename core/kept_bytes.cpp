// SPDX-License-Identifier: MIT
#include "core/kept_bytes.h"

#include <algorithm>
#include <functional>

namespace tavisk {

// Gathers the bytes that one part of a filter keeps and gives them out in order. With a write
// function, Append and Room send out what has gathered once it reaches KeptPieceSize, and held_ is
// the tail still waiting. Without one, pieces_ lists runs of the document or of held_ until Finish
// walks them. FinishKeptParts trims the last break and finishes the parts in turn, so they must
// all be filled by then.
KeptBytes::KeptBytes(std::string_view document, std::size_t holdBack,
                     const std::function<void(std::string_view)>* write, std::size_t most)
    : document_(document), holdBack_(holdBack), write_(write) {
    held_.reserve(most);
}

void KeptBytes::Append(std::string_view bytes) {
    total_ += bytes.size();
    if (write_ == nullptr) {
        Hold(bytes);
        return;
    }
    if (held_.size() + bytes.size() >= KeptPieceSize) {
        if (bytes.size() >= holdBack_) {
            // A long run of kept lines goes out from where it stands, not through held_.
            if (!held_.empty()) (*write_)(held_);
            held_.clear();
            const std::size_t direct = bytes.size() - holdBack_;
            if (direct > 0) (*write_)(bytes.substr(0, direct));
            bytes.remove_prefix(direct);
        } else {
            // What stays in held_ and the new bytes together make up holdBack_: with holdBack_ 2,
            // one new byte and 1048575 held, 1048574 go out and one stays.
            const std::size_t out = held_.size() - (holdBack_ - bytes.size());
            (*write_)(std::string_view(held_).substr(0, out));
            held_.erase(0, out);
        }
    }
    held_ += bytes;
}

char* KeptBytes::Room(std::size_t size) {
    total_ += size;
    // Old bytes go out before held_ grows, since the caller has not written the new ones yet. The
    // returned pointer is good only until held_ next changes.
    if (write_ != nullptr && held_.size() + size >= KeptPieceSize && held_.size() > holdBack_) {
        const std::size_t out = held_.size() - holdBack_;
        (*write_)(std::string_view(held_).substr(0, out));
        held_.erase(0, out);
    }
    const std::size_t at = held_.size();
    held_.resize(at + size);
    if (write_ == nullptr) AddPiece(true, at, size);
    return held_.data() + at;
}

void KeptBytes::DropLast(std::size_t bytes) {
    if (write_ != nullptr) {
        held_.resize(held_.size() - std::min(bytes, held_.size()));
        return;
    }
    // A break may span two pieces, so the trimming goes on backwards; bytes copied into held_ stay
    // there, no longer listed.
    while (bytes > 0 && !pieces_.empty()) {
        const std::size_t taken = std::min(bytes, pieces_.back().size);
        pieces_.back().size -= taken;
        bytes -= taken;
        if (pieces_.back().size == 0) pieces_.pop_back();
    }
}

void KeptBytes::Finish(const std::function<void(std::string_view)>& write) {
    if (write_ != nullptr) {
        if (!held_.empty()) write(held_);
        return;
    }
    std::string block;
    for (const Piece& piece : pieces_) {
        const std::string_view bytes =
            std::string_view(piece.copied ? std::string_view(held_) : document_)
                .substr(piece.at, piece.size);
        if (bytes.size() >= KeptPieceSize / 16) {
            // A piece of 65536 bytes or more is written directly, so the block gathered before it
            // must go first to keep the order.
            if (!block.empty()) write(block);
            block.clear();
            write(bytes);
            continue;
        }
        if (block.size() + bytes.size() > KeptPieceSize) {
            write(block);
            block.clear();
        }
        block += bytes;
    }
    if (!block.empty()) write(block);
}

void KeptBytes::Hold(std::string_view bytes) {
    if (bytes.empty()) return;
    // std::less_equal orders pointers even into unrelated buffers, where a plain <= is
    // unspecified.
    const auto in = std::less_equal<const char*>();
    const bool inDocument = in(document_.data(), bytes.data()) &&
                            in(bytes.data() + bytes.size(), document_.data() + document_.size());
    const std::size_t at =
        inDocument ? static_cast<std::size_t>(bytes.data() - document_.data()) : held_.size();
    if (!inDocument) held_ += bytes;
    AddPiece(!inDocument, at, bytes.size());
}

void KeptBytes::AddPiece(bool copied, std::size_t at, std::size_t size) {
    // Runs that touch become one piece: at 0, size 10, then at 10, size 15, gives at 0, size 25.
    if (!pieces_.empty() && pieces_.back().copied == copied &&
        pieces_.back().at + pieces_.back().size == at) {
        pieces_.back().size += size;
    } else {
        pieces_.push_back({copied, at, size});
    }
}

void FinishKeptParts(const std::vector<std::unique_ptr<KeptBytes>>& kept, bool dropLastBreak,
                     std::size_t breakSize, const std::function<void(std::string_view)>& write) {
    if (dropLastBreak) {
        // The last kept break lies in the last part that kept anything, so empty parts are passed
        // over.
        for (std::size_t part = kept.size(); part-- > 0;) {
            if (kept[part]->Empty()) continue;
            kept[part]->DropLast(breakSize);
            break;
        }
    }
    for (const auto& part : kept) part->Finish(write);
}

}  // namespace tavisk
