// SPDX-License-Identifier: MIT
#include "ui/forms/text_words.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace tavisk::forms {

namespace {

constexpr qsizetype WordWindow = 256;

}  // namespace

WordSpan WordAround(const TextModel& model, qsizetype position) {
    const qsizetype line = model.LineOf(position);
    const qsizetype from = std::max(model.LineStart(line), position - WordWindow);
    const qsizetype to = std::min(model.LineEnd(line), position + WordWindow);
    const QString text = model.Mid(from, to);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(position - from);
    const qsizetype start = finder.isAtBoundary() ? position - from : finder.toPreviousBoundary();
    finder.setPosition(position - from);
    const qsizetype end = finder.toNextBoundary();
    return {from + std::max<qsizetype>(start, 0), end < 0 ? to : from + end};
}

WordSpan WordEndingAt(const TextModel& model, qsizetype position) {
    const qsizetype lineStart = model.LineStart(model.LineOf(position));
    const qsizetype from = std::max(lineStart, position - WordWindow);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, model.Mid(from, position));
    finder.toEnd();
    if (!(finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem)) return {position, position};
    return {from + std::max<qsizetype>(finder.toPreviousBoundary(), 0), position};
}

qsizetype WordStartBefore(const TextModel& model, qsizetype position) {
    const qsizetype lineStart = model.LineStart(model.LineOf(position));
    const qsizetype from = std::max(lineStart, position - WordWindow);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, model.Mid(from, position));
    finder.toEnd();
    // Back to the start of the word before the position, over the spaces after it.
    for (qsizetype at = finder.toPreviousBoundary(); at > 0; at = finder.toPreviousBoundary())
        if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) return from + at;
    return from;
}

qsizetype WordStartAfter(const TextModel& model, qsizetype position) {
    const qsizetype lineEnd = model.LineEnd(model.LineOf(position));
    const qsizetype to = std::min(lineEnd, position + WordWindow);
    const QString text = model.Mid(position, to);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    // On to the start of the next word, over the spaces after this one.
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size();
         at = finder.toNextBoundary())
        if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) return position + at;
    return to;
}

}  // namespace tavisk::forms
