// Writes a generated benchmark document and prints the column its keys start at:
// make_document DISTRIBUTION LINES SEED FILE
#include <cstdlib>
#include <exception>
#include <iostream>

#include "bench/document_generator.h"
#include "bench/whole_file.h"

int main(int argc, char** argv) {
    using namespace tavisk::bench;
    const auto distribution = argc == 5 ? DistributionNamed(argv[1]) : std::nullopt;
    if (!distribution) {
        std::cerr << "usage: make_document distinct|sixteen|equal|sorted|reversed|halves "
                     "LINES SEED FILE\n";
        return 2;
    }
    try {
        WriteWholeFile(argv[4], GenerateDocument(std::strtoull(argv[2], nullptr, 10), *distribution,
                                                 std::strtoull(argv[3], nullptr, 10)));
    } catch (const std::exception& e) {
        std::cerr << "make_document: " << e.what() << "\n";
        return 1;
    }
    std::cout << ColumnFor(*distribution) << "\n";
    return 0;
}
