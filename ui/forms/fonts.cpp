// SPDX-License-Identifier: MIT
#include "ui/forms/fonts.h"

#include <QStringList>

namespace tavisk::forms {

namespace {

constexpr int FontPixelSize = 12;  // 9 pt at 96 DPI

QFont FontOf(const QStringList& families) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(FontPixelSize);
    return font;
}

}  // namespace

QFont FixedPitchFont() {
    QFont font = FontOf({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                         QStringLiteral("IPAGothic")});
    // Fixed-pitch cells want no shaping (no ligatures, no kerning), and shaping is most of
    // what Qt's layout of a long line costs.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QFont DefaultFormFont() {
    return FontOf({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                   QStringLiteral("IPAPGothic")});
}

}  // namespace tavisk::forms
