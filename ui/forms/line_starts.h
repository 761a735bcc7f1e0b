// SPDX-License-Identifier: MIT
#pragma once
// Where each line of a text starts, in UTF-16 units, rising: four bytes a line while every start
// fits in 32 bits, which a text of fewer than four thousand million units keeps, and eight from
// the first start that does not. A million-line document's index is held twice at times (the
// text before a command and its result), so the four bytes count.
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/prefetch.h"

namespace tavisk::forms {

class LineStarts {
public:
    LineStarts() { narrow_.push_back(0); }

    std::size_t size() const { return wide_ ? wideStarts_.size() : narrow_.size(); }
    qsizetype operator[](std::size_t line) const {
        return wide_ ? wideStarts_[line] : static_cast<qsizetype>(narrow_[line]);
    }
    qsizetype back() const { return (*this)[size() - 1]; }
    // Asks for the start of the line ahead of its read, for reads in an order of their own.
    void PrefetchStart(std::size_t line) const {
        if (wide_)
            Prefetch(wideStarts_.data() + line);
        else
            Prefetch(narrow_.data() + line);
    }

    // The first line whose start lies after `position`, from line `from` on.
    std::size_t FirstAfter(qsizetype position, std::size_t from = 0) const {
        if (wide_) return Bound(wideStarts_, from, [&](qsizetype s) { return s <= position; });
        return Bound(narrow_, from, [&](std::uint32_t s) { return s <= position; });
    }
    // The first line from `from` on whose start is `position` or after it.
    std::size_t FirstFrom(qsizetype position, std::size_t from = 0) const {
        if (wide_) return Bound(wideStarts_, from, [&](qsizetype s) { return s < position; });
        return Bound(narrow_, from, [&](std::uint32_t s) { return s < position; });
    }

    // Back to the one start of an empty text, with room for `lines`.
    void Reset(std::size_t lines = 0) {
        wide_ = false;
        wideStarts_ = {};
        narrow_.assign(1, 0);
        narrow_.reserve(lines);
    }
    void reserve(std::size_t lines) {
        if (wide_)
            wideStarts_.reserve(lines);
        else
            narrow_.reserve(lines);
    }
    void push_back(qsizetype start) {
        if (!wide_ && !Fits(start)) Widen();
        if (wide_)
            wideStarts_.push_back(start);
        else
            narrow_.push_back(static_cast<std::uint32_t>(start));
    }

    void Erase(std::size_t first, std::size_t last) {
        if (wide_)
            wideStarts_.erase(At(wideStarts_, first), At(wideStarts_, last));
        else
            narrow_.erase(At(narrow_, first), At(narrow_, last));
    }
    void Insert(std::size_t at, const std::vector<qsizetype>& starts) {
        if (!wide_ && !starts.empty() && !Fits(starts.back())) Widen();
        if (wide_) {
            wideStarts_.insert(At(wideStarts_, at), starts.begin(), starts.end());
            return;
        }
        narrow_.insert(At(narrow_, at), starts.size(), 0);
        std::transform(starts.begin(), starts.end(), At(narrow_, at),
                       [](qsizetype s) { return static_cast<std::uint32_t>(s); });
    }
    // Moves the starts of the lines from `first` on by `delta`, which keeps them rising.
    void Move(std::size_t first, qsizetype delta) {
        if (first >= size()) return;
        if (!wide_ && !Fits(back() + delta)) Widen();
        if (wide_) {
            for (std::size_t i = first; i < wideStarts_.size(); ++i) wideStarts_[i] += delta;
            return;
        }
        for (std::size_t i = first; i < narrow_.size(); ++i)
            narrow_[i] = static_cast<std::uint32_t>(narrow_[i] + delta);
    }

private:
    static bool Fits(qsizetype start) {
        return start >= 0 && start <= qsizetype{std::numeric_limits<std::uint32_t>::max()};
    }
    template <typename Starts>
    static typename Starts::iterator At(Starts& starts, std::size_t i) {
        return starts.begin() + static_cast<std::ptrdiff_t>(i);
    }
    // The first index from `from` on where `before` no longer holds (the starts rise).
    template <typename Starts, typename Before>
    static std::size_t Bound(const Starts& starts, std::size_t from, Before before) {
        return static_cast<std::size_t>(
            std::partition_point(starts.begin() + static_cast<std::ptrdiff_t>(from), starts.end(),
                                 before) -
            starts.begin());
    }
    void Widen() {
        wideStarts_.assign(narrow_.begin(), narrow_.end());
        narrow_ = {};
        wide_ = true;
    }

    bool wide_ = false;
    std::vector<std::uint32_t> narrow_;
    std::vector<qsizetype> wideStarts_;
};

}  // namespace tavisk::forms
