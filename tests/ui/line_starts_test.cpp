// SPDX-License-Identifier: MIT
// The line starts of the text box's index, four bytes a start until one needs eight, against a
// plain vector of the same starts through the same changes.
#include "ui/forms/line_starts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace tavisk::forms {
namespace {

using Plain = std::vector<qsizetype>;

// Checks LineStarts by making each change to it and to a plain vector, then comparing the two by
// size, by element and by search. FirstAfter must agree with std::upper_bound and FirstFrom with
// std::lower_bound, both as indexes counted from the first line even when the search begins
// further on. One test runs a chain of changes on a single object, the other starts afresh for
// each way of passing the largest four-byte value.
void ExpectSame(const LineStarts& starts, const Plain& plain) {
    // Asserted first, as the loop below indexes both by the vector's size.
    ASSERT_EQ(starts.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(starts[i], plain[i]) << "line " << i;
    EXPECT_EQ(starts.back(), plain.back());
    // Every place around every start, searched from the first line and from further on.
    for (const qsizetype s : plain) {
        for (const qsizetype position : {s - 1, s, s + 1}) {
            for (const std::size_t from : {std::size_t{0}, plain.size() / 2}) {
                const auto after = std::upper_bound(plain.begin() + from, plain.end(), position);
                const auto at = std::lower_bound(plain.begin() + from, plain.end(), position);
                EXPECT_EQ(starts.FirstAfter(position, from),
                          static_cast<std::size_t>(after - plain.begin()));
                EXPECT_EQ(starts.FirstFrom(position, from),
                          static_cast<std::size_t>(at - plain.begin()));
            }
        }
    }
}

// 8589934592, twice what four bytes can count, so adding it to even the smallest start needs the
// wide form.
constexpr qsizetype Beyond32Bits = qsizetype{1} << 33;

TEST(LineStarts, GivesThePlainStartsThroughEveryChange) {
    struct Change {
        const char* name;
        std::function<void(LineStarts&, Plain&)> apply;
    };
    // The order matters, as each change works on what the last one left.
    const Change changes[] = {
        {"lines added",
         [](LineStarts& s, Plain& p) {
             for (const qsizetype start : {3, 7, 8, 20}) {
                 s.push_back(start);
                 p.push_back(start);
             }
         }},
        {"lines inserted",
         [](LineStarts& s, Plain& p) {
             const Plain found = {4, 5};
             // Puts 4 and 5 before index 2, turning 0, 3, 7, 8, 20 into 0, 3, 4, 5, 7, 8, 20.
             s.Insert(2, found);
             p.insert(p.begin() + 2, found.begin(), found.end());
         }},
        {"moved back",
         [](LineStarts& s, Plain& p) {
             // Shifts the start at index 4 and those after it: 7, 8, 20 become 6, 7, 19.
             s.Move(4, -1);
             for (std::size_t i = 4; i < p.size(); ++i) p[i] -= 1;
         }},
        {"lines erased",
         [](LineStarts& s, Plain& p) {
             // The end index is exclusive: the starts at 1 and 2, which are 3 and 4, go, leaving
             // 0, 5, 6, 7, 19.
             s.Erase(1, 3);
             p.erase(p.begin() + 1, p.begin() + 3);
         }},
        {"moved beyond 32 bits",
         [](LineStarts& s, Plain& p) {
             // The starts 0 and 5 stay small while the rest grow, so one object must hold both
             // kinds correctly.
             s.Move(2, Beyond32Bits);
             for (std::size_t i = 2; i < p.size(); ++i) p[i] += Beyond32Bits;
         }},
        {"a line beyond 32 bits added",
         [](LineStarts& s, Plain& p) {
             s.push_back(p.back() + Beyond32Bits);
             p.push_back(p.back() + Beyond32Bits);
         }},
        {"lines inserted among wide starts",
         [](LineStarts& s, Plain& p) {
             const Plain found = {p[2] + 1, p[2] + 2};
             s.Insert(3, found);
             p.insert(p.begin() + 3, found.begin(), found.end());
         }},
        {"moved back again",
         [](LineStarts& s, Plain& p) {
             s.Move(1, -1);
             for (std::size_t i = 1; i < p.size(); ++i) p[i] -= 1;
         }},
    };
    // Each change after the ones before it, and each change alone on a fresh start where it
    // can be: widening by a move, an addition and an insertion each from four bytes.
    LineStarts starts;
    // One element of value 0, not an empty vector: a new LineStarts already has the start of the
    // first line.
    Plain plain{0};
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply(starts, plain);
        ExpectSame(starts, plain);
    }
    // Reset must bring even widened starts back to the single start 0.
    starts.Reset(100);
    ExpectSame(starts, Plain{0});
}

TEST(LineStarts, WidensAtTheFirstStartBeyond32Bits) {
    struct Case {
        const char* name;
        std::function<void(LineStarts&, Plain&)> apply;
    };
    // 4294967295 still fits in four bytes; one more does not.
    const qsizetype most = qsizetype{0xFFFFFFFF};
    const Case cases[] = {
        {"the largest start of four bytes added",
         [&](LineStarts& s, Plain& p) {
             s.push_back(most);
             p.push_back(most);
         }},
        {"one past it added",
         [&](LineStarts& s, Plain& p) {
             s.push_back(most + 1);
             p.push_back(most + 1);
         }},
        {"inserted past it",
         [&](LineStarts& s, Plain& p) {
             s.push_back(most + 5);
             p.push_back(most + 5);
             // The object already holds a start past the limit, so this inserts a small and a
             // large start together, giving 0, 10, most + 1, most + 5.
             const Plain found = {10, most + 1};
             s.Insert(1, found);
             p.insert(p.begin() + 1, found.begin(), found.end());
         }},
        {"moved past it",
         [&](LineStarts& s, Plain& p) {
             s.push_back(most - 1);
             p.push_back(most - 1);
             // The start most - 1 fits, and moving it by 2 makes it most + 1, so here the move
             // itself has to widen.
             s.Move(1, 2);
             p[1] += 2;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineStarts starts;
        Plain plain{0};
        c.apply(starts, plain);
        ExpectSame(starts, plain);
    }
}

}  // namespace
}  // namespace tavisk::forms
