// Writes a generated benchmark document: make_document DISTRIBUTION LINES SEED FILE
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "bench/document_generator.h"

int main(int argc, char** argv) {
    using namespace tavisk::bench;
    const auto distribution = argc == 5 ? DistributionNamed(argv[1]) : std::nullopt;
    if (!distribution) {
        std::cerr << "usage: make_document distinct|sixteen|equal|sorted|reversed|halves "
                     "LINES SEED FILE\n";
        return 2;
    }
    const std::string document = GenerateDocument(
        std::strtoull(argv[2], nullptr, 10), *distribution, std::strtoull(argv[3], nullptr, 10));
    std::ofstream out(argv[4], std::ios::binary);
    out.write(document.data(), static_cast<std::streamsize>(document.size()));
    out.close();
    if (!out) {
        std::cerr << "make_document: cannot write " << argv[4] << "\n";
        return 1;
    }
    std::cout << ColumnFor(*distribution) << "\n";  // the column its keys start at
    return 0;
}
