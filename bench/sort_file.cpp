// SPDX-License-Identifier: MIT
// Sorts the lines of a code page 932 file by the text from a byte column, as the window's
// sort command does, working on the bytes and writing the result piece by piece as the
// command-line tool does (the file mapped, not copied): sort_file INPUT OUTPUT COLUMN [descending]
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "cli/input_file.h"
#include "cli/mapped_input.h"
#include "core/line_command_on_bytes.h"

int main(int argc, char** argv) {
    using namespace tavisk;
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: sort_file INPUT OUTPUT COLUMN [descending]\n";
        return 2;
    }
    std::u16string column;
    for (const char* c = argv[3]; *c != 0; ++c) column += static_cast<char16_t>(*c);
    const LineCommand command = argc == 5 && std::string(argv[4]) == "descending"
                                    ? LineCommand::SortDescending
                                    : LineCommand::SortAscending;
    try {
        InputFile input(argv[1]);
        MappedInput document(input, [](std::int64_t) {});
        std::ofstream out(argv[2], std::ios::binary);
        WriteLineCommandOnBytes(document.Bytes(), column, command, {}, MatchMode::Contains,
                                [&out](std::string_view piece) {
                                    out.write(piece.data(),
                                              static_cast<std::streamsize>(piece.size()));
                                });
        out.close();
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "sort_file: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
