// Sorts the lines of a code page 932 file by the text from a byte column, as the window's
// sort command does: sort_file INPUT OUTPUT COLUMN [descending]
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "bench/line_command.h"

int main(int argc, char** argv) {
    using namespace tavisk::bench;
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: sort_file INPUT OUTPUT COLUMN [descending]\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string document{std::istreambuf_iterator<char>(in), {}};
    if (!in && !in.eof()) {
        std::cerr << "sort_file: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::u16string column;
    for (const char* c = argv[3]; *c != 0; ++c) column += static_cast<char16_t>(*c);
    const LineCommand command = argc == 5 && std::string(argv[4]) == "descending"
                                    ? LineCommand::SortDescending
                                    : LineCommand::SortAscending;
    const std::string sorted = RunLineCommand(document, column, command);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(sorted.data(), static_cast<std::streamsize>(sorted.size()));
    out.close();
    if (!out) {
        std::cerr << "sort_file: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
