// Sorts the lines of a code page 932 file by the text from a byte column, as the window's
// sort command does, working on the bytes as the command-line tool does:
// sort_file INPUT OUTPUT COLUMN [descending]
#include <exception>
#include <iostream>
#include <string>

#include "bench/line_command.h"
#include "bench/whole_file.h"

int main(int argc, char** argv) {
    using namespace tavisk;
    using namespace tavisk::bench;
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
        WriteWholeFile(argv[2], RunLineCommandOnBytes(ReadWholeFile(argv[1]), CommandPath::Ansi, column,
                                                         command));
    } catch (const std::exception& e) {
        std::cerr << "sort_file: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
