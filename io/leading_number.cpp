// SPDX-License-Identifier: MIT
#include "io/leading_number.h"

#include <QString>

namespace tavisk {
namespace {

// Finds how far a number reaches by moving an index over sign, digits, point and exponent, then
// converts only that part. The skip helpers return the index unchanged when nothing matches, so
// comparing before and after tells whether a digit was there.
qsizetype SkipDigits(QStringView text, qsizetype at) {
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') ++at;
    return at;
}

qsizetype SkipSign(QStringView text, qsizetype at) {
    return at < text.size() && (text[at] == u'+' || text[at] == u'-') ? at + 1 : at;
}

}  // namespace

float ReadLeadingNumber(QStringView text) {
    const qsizetype digitsStart = SkipSign(text, 0);
    qsizetype end = SkipDigits(text, digitsStart);
    bool anyDigit = end > digitsStart;
    if (end < text.size() && text[end] == u'.') {
        const qsizetype fractionEnd = SkipDigits(text, end + 1);
        anyDigit = anyDigit || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!anyDigit) return 0.0f;
    if (end < text.size() && (text[end] == u'e' || text[end] == u'E')) {
        const qsizetype exponentDigits = SkipSign(text, end + 1);
        const qsizetype exponentEnd = SkipDigits(text, exponentDigits);
        if (exponentEnd > exponentDigits) end = exponentEnd;
    }
    // Parsed as a double first, so that the one rounding to float is the last step.
    return static_cast<float>(text.left(end).toString().toDouble());
}

}  // namespace tavisk
