// SPDX-License-Identifier: MIT
// Writes a generated benchmark document and prints the column its keys start at:
// make_document DISTRIBUTION LINES SEED FILE [utf8-lf]
// The document is code page 932 with CR LF, or with "utf8-lf" the same text in UTF-8 with LF
// (its columns are cells, so the keys start at the same column).
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string_view>

#include "bench/document_generator.h"
#include "bench/whole_file.h"
#include "core/ansi.h"
#include "core/document_form.h"

namespace {

std::string AsUtf8Lf(const std::string& codePage932CrLf) {
    const tavisk::DocumentForm utf8Lf{tavisk::TextEncoding::Utf8, false, tavisk::LineBreak::Lf};
    std::u16string text = tavisk::DecodeAnsi(codePage932CrLf);
    std::u16string lf;
    lf.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        lf += text[i];
    }
    return tavisk::EncodeDocument(lf, utf8Lf);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tavisk::bench;
    const bool utf8Lf = argc == 6 && std::string_view(argv[5]) == "utf8-lf";
    const auto distribution = argc == 5 || utf8Lf ? DistributionNamed(argv[1]) : std::nullopt;
    if (!distribution) {
        std::cerr << "usage: make_document "
                     "distinct|sixteen|ten|ten-heads|one-head|equal|sorted|reversed|halves "
                     "LINES SEED FILE [utf8-lf]\n";
        return 2;
    }
    try {
        std::string document = GenerateDocument(std::strtoull(argv[2], nullptr, 10), *distribution,
                                                std::strtoull(argv[3], nullptr, 10));
        if (utf8Lf) document = AsUtf8Lf(document);
        WriteWholeFile(argv[4], document);
    } catch (const std::exception& e) {
        std::cerr << "make_document: " << e.what() << "\n";
        return 1;
    }
    std::cout << ColumnFor(*distribution) << "\n";
    return 0;
}
