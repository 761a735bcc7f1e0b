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
    return FontOf({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                   QStringLiteral("IPAGothic")});
}

QFont DefaultFormFont() {
    return FontOf({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                   QStringLiteral("IPAPGothic")});
}

}  // namespace tavisk::forms
