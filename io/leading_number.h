// SPDX-License-Identifier: MIT
#pragma once
// The number at the start of a text, as stored settings are read back.
#include <QStringView>

namespace tavisk {

// An optional sign, digits, an optional decimal point with further digits and an optional
// exponent; reading stops at the first character that cannot continue the number. A text that
// does not begin with a number reads as 0.
float ReadLeadingNumber(QStringView text);

}  // namespace tavisk
