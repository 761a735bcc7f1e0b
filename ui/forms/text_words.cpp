// SPDX-License-Identifier: MIT
#include "ui/forms/text_words.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace tavisk::forms {

namespace {

// Words are looked for in a stretch of the line that starts this far on either side of the
// position and doubles while the word reaches a cut end of it, so that a word costs time in
// its own length, never in the line's.
constexpr qsizetype FirstReach = 256;
// A boundary this close to a cut end may depend on the text beyond the cut (a letter after an
// apostrophe, a digit after a point): only one farther in is trusted.
constexpr qsizetype CutMargin = 8;

// The part of the position's line within `before` and `after` units of it.
struct Stretch {
    qsizetype from;
    qsizetype to;
    bool cutBefore;  // the line goes on before `from`
    bool cutAfter;   // and after `to`

    // A boundary at offset `at` of the stretch's text is the line's own boundary.
    bool Trusted(qsizetype at) const {
        return (!cutBefore || at >= CutMargin) && (!cutAfter || to - from - at >= CutMargin);
    }
};

Stretch StretchAround(const TextModel& model, qsizetype position, qsizetype before,
                      qsizetype after) {
    const qsizetype line = model.LineOf(position);
    const qsizetype lineStart = model.LineStart(line);
    const qsizetype lineEnd = model.LineEnd(line);
    const qsizetype from = std::max(lineStart, position - before);
    const qsizetype to = std::min(lineEnd, position + after);
    // A side not asked for ends at the position itself, which is no cut.
    return {from, to, before > 0 && from > lineStart, after > 0 && to < lineEnd};
}

}  // namespace

WordSpan WordAround(const TextModel& model, qsizetype position) {
    for (qsizetype reach = FirstReach;; reach *= 2) {
        const Stretch stretch = StretchAround(model, position, reach, reach);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, model.Mid(stretch.from, stretch.to));
        const qsizetype offset = position - stretch.from;
        finder.setPosition(offset);
        qsizetype start = finder.isAtBoundary() ? offset : finder.toPreviousBoundary();
        finder.setPosition(offset);
        qsizetype end = finder.toNextBoundary();
        start = std::max<qsizetype>(start, 0);
        if (end < 0) end = stretch.to - stretch.from;
        if (stretch.Trusted(start) && stretch.Trusted(end))
            return {stretch.from + start, stretch.from + end};
    }
}

WordSpan WordEndingAt(const TextModel& model, qsizetype position) {
    for (qsizetype reach = FirstReach;; reach *= 2) {
        const Stretch stretch = StretchAround(model, position, reach, 0);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, model.Mid(stretch.from, position));
        finder.toEnd();
        if (!(finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem))
            return {position, position};
        const qsizetype start = std::max<qsizetype>(finder.toPreviousBoundary(), 0);
        if (stretch.Trusted(start)) return {stretch.from + start, position};
    }
}

qsizetype WordStartBefore(const TextModel& model, qsizetype position) {
    for (qsizetype reach = FirstReach;; reach *= 2) {
        // A little of the text after the position too, which may join a word across it.
        const Stretch stretch = StretchAround(model, position, reach, CutMargin);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, model.Mid(stretch.from, stretch.to));
        // Back to the start of the word before the position, over the spaces after it.
        finder.setPosition(position - stretch.from);
        qsizetype found = stretch.cutBefore ? -1 : 0;
        for (qsizetype at = finder.toPreviousBoundary(); at > 0; at = finder.toPreviousBoundary())
            if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) {
                found = at;
                break;
            }
        if (found >= 0 && stretch.Trusted(found)) return stretch.from + found;
    }
}

qsizetype WordStartAfter(const TextModel& model, qsizetype position) {
    for (qsizetype reach = FirstReach;; reach *= 2) {
        // A little of the text before the position too: it tells whether a word goes on.
        const Stretch stretch = StretchAround(model, position, CutMargin, reach);
        const qsizetype end = stretch.to - stretch.from;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, model.Mid(stretch.from, stretch.to));
        // On to the start of the next word, over the spaces after this one.
        finder.setPosition(position - stretch.from);
        qsizetype found = stretch.cutAfter ? -1 : end;
        for (qsizetype at = finder.toNextBoundary(); at > 0 && at < end;
             at = finder.toNextBoundary())
            if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) {
                found = at;
                break;
            }
        if (found >= 0 && stretch.Trusted(found)) return stretch.from + found;
    }
}

}  // namespace tavisk::forms
