// SPDX-License-Identifier: MIT
// Reads the key collation table from ICU's collator and writes it as a C++ source file that
// defines CompiledKeyCollationTable (key_collation_table.h):  write_collation_table OUTPUT.cpp
#include <array>
#include <cstdint>
#include <ostream>

#include "core/array_source.h"
#include "core/collation_table.h"
#include "core/compiled_collation_table.h"
#include "core/key_collator.h"

namespace {

using namespace tavisk;

// Written as positional braces, so first 5 and count 2 give {5,2}.
void WriteSpan(std::ostream& out, const ElementSpan& span) {
    out << '{' << span.first << ',' << span.count << '}';
}

// The outer braces are for std::array, the inner ones for the array within it. Without unsigned{}
// the stream would write each std::uint8_t as a character, not as a number.
void WriteVersion(std::ostream& out, const std::array<std::uint8_t, 4>& version) {
    out << "{{" << unsigned{version[0]} << ", " << unsigned{version[1]} << ", "
        << unsigned{version[2]} << ", " << unsigned{version[3]} << "}}";
}

// The arrays come first, in an unnamed namespace, because the table at the end refers to them by
// name. Its initializer is positional: the names and their order there must agree with the arrays
// written here and with the members of CompiledCollationTable.
void WriteTable(std::ostream& out, const CollationSource& source,
                const CollationTableContents& table) {
    out << "// SPDX-License-Identifier: MIT\n"
           "// Written by write_collation_table from ICU's Japanese collation.\n"
           "#include <array>\n\n"
           "#include \"core/key_collation_table.h\"\n\n"
           "namespace tavisk {\nnamespace {\n\n";
    // Taking the value as unsigned makes the std::uint8_t entries print as digits.
    const auto number = [](std::ostream& o, unsigned value) { o << value; };
    WriteArraySource(out, "std::uint8_t", "kinds", table.kinds, 32, number);
    WriteArraySource(out, "std::uint8_t", "unclear", table.unclear, 32, number);
    WriteArraySource(out, "ElementSpan", "plain", table.plain, 12, WriteSpan);
    WriteArraySource(out, "MarkElements", "afterPrevious", table.afterPrevious, 6,
                     [](std::ostream& o, const MarkElements& mark) {
                         o << '{' << mark.pair << "u,";
                         WriteSpan(o, mark.span);
                         o << '}';
                     });
    WriteArraySource(out, "TableElement", "elements", table.elements, 12,
                     [](std::ostream& o, const TableElement& e) {
                         o << '{' << e.primary << ',' << e.secondary << '}';
                     });
    // std::hex stays set on the stream, so std::dec must follow: otherwise a version number 16
    // written further down would come out as 10.
    WriteArraySource(
        out, "std::uint32_t", "single", table.single, 12,
        [](std::ostream& o, std::uint32_t value) { o << "0x" << std::hex << value << std::dec; });
    out << "\n}  // namespace\n\n"
           "extern const CompiledCollationTable CompiledKeyCollationTable{\n    {";
    WriteVersion(out, source.icu);
    out << ", ";
    WriteVersion(out, source.collator);
    out << "},\n    {kinds, unclear, plain, afterPrevious, elements, single, "
        << (table.trusted ? "true" : "false") << "}};\n\n}  // namespace tavisk\n";
}

}  // namespace

int main(int argc, char** argv) {
    // One collator gives both the versions and the contents, so they belong together. The
    // temporary CollationTable lives until WriteTable has returned.
    return WriteSourceFile(argc, argv, [](std::ostream& out) {
        const KeyCollator collator;
        WriteTable(out, SourceOf(collator), CollationTable(collator).Contents());
    });
}
