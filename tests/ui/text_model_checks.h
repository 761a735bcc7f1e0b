// SPDX-License-Identifier: MIT
#pragma once
// Checks of the text box's model against another model of the same text, and edits given to both.
#include <gtest/gtest.h>

#include <algorithm>

#include "ui/forms/text_model.h"

namespace tavisk::forms {

// The same text, every line's start, end and width, and the column of every `step`-th
// position, without reading either text whole (which would gather its pieces into one).
inline void ExpectSameLines(const TextModel& model, const TextModel& fresh, qsizetype step = 1) {
    ASSERT_EQ(model.Length(), fresh.Length());
    EXPECT_EQ(model.Mid(0, model.Length()), fresh.Mid(0, fresh.Length()));
    ASSERT_EQ(model.LineCount(), fresh.LineCount());
    for (qsizetype line = 0; line < fresh.LineCount(); ++line) {
        ASSERT_EQ(model.LineStart(line), fresh.LineStart(line)) << "line " << line;
        ASSERT_EQ(model.LineEnd(line), fresh.LineEnd(line)) << "line " << line;
        ASSERT_EQ(model.LineCells(line), fresh.LineCells(line)) << "line " << line;
    }
    EXPECT_EQ(model.MaxCells(), fresh.MaxCells());
    for (qsizetype p = 0; p <= fresh.Length(); p += step)
        ASSERT_EQ(model.ColumnOf(p), fresh.ColumnOf(p)) << "position " << p;
}

// Edits at the start, in the middle and at the end, given to both models.
inline void EditBoth(TextModel& model, TextModel& whole) {
    const auto edit = [&](qsizetype from, qsizetype to, const QString& text) {
        EXPECT_EQ(model.Replace(from, to, text), whole.Replace(from, to, text));
    };
    edit(0, 0, QStringLiteral("あ"));
    edit(whole.Length() / 2, std::min(whole.Length(), whole.Length() / 2 + 3),
         QStringLiteral("\r\nz\n"));
    edit(whole.Length(), whole.Length(), QStringLiteral("\r\nend"));
    edit(0, std::min<qsizetype>(whole.Length(), 2), QString());
}

}  // namespace tavisk::forms
