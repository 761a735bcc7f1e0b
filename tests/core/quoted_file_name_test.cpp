// SPDX-License-Identifier: MIT
#include "core/quoted_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tavisk {
namespace {

// Quoted parts with no blank between them make one shell word, so the form can switch between
// '...' for text and $'...' for bytes in three octal digits: sjis, 0x83, e becomes
// 'sjis'$'\203''e', since 0x83 is 203 in octal.
TEST(ShellQuoted, QuotesANameAsOneShellWordWithControlBytesEscaped) {
    struct {
        const char* name;
        // A std::string, since the row with a NUL passes its length of 4 to keep the bytes after
        // the NUL, where a plain C string would end.
        std::string fileName;
        std::string quoted;
        // True in just the rows whose quoted form has a $'...' part; a single quote alone leaves
        // it false, though its form holds a backslash.
        bool needsEscapes;
    } cases[] = {
        {"a plain name is quoted as it stands", "in.txt", "'in.txt'", false},
        {"the empty name", "", "''", false},
        {"blanks and shell characters stay inside the quotes", "a b$c*", "'a b$c*'", false},
        {"a single quote is ended, quoted and begun again", "it's", "'it'\\''s'", false},
        {"an escape sequence is never sent as it is", "x\x1B[31mRED\x1B[0m.txt",
         "'x'$'\\033''[31mRED'$'\\033''[0m.txt'", true},
        {"a control byte first and last", "\nname\t", "$'\\012''name'$'\\011'", true},
        {"control bytes in a row share one $''", "a\r\n", "'a'$'\\015\\012'", true},
        {"a NUL and DEL", std::string("a\0b\x7F", 4), "'a'$'\\000''b'$'\\177'", true},
        {"UTF-8 text stays as it is", "日本語.txt", "'日本語.txt'", false},
        {"a C1 control in UTF-8 is escaped",
         "a\xC2\x9B"
         "b",
         "'a'$'\\302\\233''b'", true},
        {"the character after the C1 controls stays", "\xC2\xA0", "'\xC2\xA0'", false},
        {"a byte that is no UTF-8 is escaped", "sjis\x83\x65", "'sjis'$'\\203''e'", true},
        {"a cut UTF-8 character is escaped", "a\xE6\x97", "'a'$'\\346\\227'", true},
        {"an overlong form is escaped", "\xC0\xAF", "$'\\300\\257'", true},
        {"a surrogate's bytes are escaped", "\xED\xA0\x80", "$'\\355\\240\\200'", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShellQuoted(c.fileName), c.quoted);
        EXPECT_EQ(NeedsEscapes(c.fileName), c.needsEscapes);
    }
}

}  // namespace
}  // namespace tavisk
