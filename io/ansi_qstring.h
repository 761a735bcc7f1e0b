#pragma once
// The code page 932 conversions of the line engine, for Qt's strings.
#include <QString>
#include <QStringView>
#include <cstddef>
#include <string>
#include <string_view>

namespace tavisk {

// Every byte is kept (see DecodeAnsi).
QString FromAnsi(std::string_view bytes);

// `inexact`, when given, receives the number of characters that were not kept exactly.
std::string ToAnsi(QStringView text, std::size_t* inexact = nullptr);

// The longest leading part of `text` whose code page 932 form has at most `maxBytes` bytes,
// never ending inside a character.
std::string AnsiPrefix(QStringView text, std::size_t maxBytes);

}  // namespace tavisk
