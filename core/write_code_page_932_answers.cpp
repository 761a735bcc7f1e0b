// SPDX-License-Identifier: MIT
// Asks ICU for the code page 932 answers and writes them as a C++ source file that defines the
// arrays of code_page_932_answers.h:  write_code_page_932_answers OUTPUT.cpp
#include <cstdio>
#include <fstream>
#include <vector>

#include "core/code_page_932_icu.h"

namespace {

// The array length is fixed at 0x10000 whatever `values` holds: more than 65,536 values give a
// source file that does not compile, and fewer leave the rest of the array zero without a word.
template <class Value>
void WriteArray(std::ofstream& out, const char* type, const char* name,
                const std::vector<Value>& values) {
    out << "extern const std::" << type << ' ' << name << "[0x10000] = {\n";
    char number[16];
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The cast gives %X the unsigned it expects for either element type; the longest result,
        // "0xFFFFFFFF,", takes 12 of the 16 bytes with its terminator.
        std::snprintf(number, sizeof number, "0x%X,", static_cast<unsigned>(values[i]));
        out << number << ((i + 1) % 16 == 0 ? '\n' : ' ');
    }
    out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_code_page_932_answers OUTPUT.cpp\n");
        return 2;
    }
    const tavisk::Windows31JAnswers answers = tavisk::AskWindows31J();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "// SPDX-License-Identifier: MIT\n"
           "// Written by write_code_page_932_answers from ICU's windows-31j converter.\n"
           "#include \"core/code_page_932_answers.h\"\n\nnamespace tavisk {\n\n";
    WriteArray(out, "uint32_t", "Windows31JDecoded", answers.decoded);
    out << '\n';
    WriteArray(out, "uint16_t", "Windows31JForms", answers.forms);
    out << "\n}  // namespace tavisk\n";
    // Closed before the check, since buffered bytes may fail to reach the disk only now; a failed
    // open also still shows here.
    out.close();
    if (!out) {
        std::fprintf(stderr, "write_code_page_932_answers: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
