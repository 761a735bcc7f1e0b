// SPDX-License-Identifier: MIT
#pragma once
// One table of documents in every form, with what each line command makes of them, for the
// window and the command-line tool alike: the same three lines in code page 932, UTF-8 and
// UTF-8 with its byte-order mark, with CR LF, LF, CR LF beside lone LFs and CRs, and LF
// without a final break. The sort is at column 1; extract and delete look for 東京 from
// column 2 on ("含む").
#include <string>
#include <vector>

namespace tavisk::form_table {

enum class Command { Sort, Extract, Delete };

struct Row {
    std::string name;
    std::string input;
    Command command;
    const char* column;
    std::string expected;
};

inline constexpr const char* SearchText = "東京";  // UTF-8, as a user types it

namespace detail {

struct Encoding {
    const char* name;
    std::string mark;
    bool utf8;
};

struct Breaks {
    const char* name;
    std::string between;   // after every line but the last
    std::string atTheEnd;  // after the last line
    bool loneCrAndLf;      // "a" and "c" lines hold a lone LF and a lone CR
};

// b東京, a大阪, c東京 as `which` lists them (indexes into those three).
inline std::string Document(const Encoding& encoding, const Breaks& breaks,
                            const std::vector<int>& which) {
    const std::string tokyo = encoding.utf8 ? "東京" : "\x93\x8C\x8B\x9E";
    const std::string osaka = encoding.utf8 ? "大阪" : "\x91\xE5\x8D\xE3";
    const std::string aLine = breaks.loneCrAndLf ? "a\n" : "a";
    const std::string cLine = breaks.loneCrAndLf ? "c\r" : "c";
    const std::string lines[] = {"b" + tokyo, aLine + osaka, cLine + tokyo};
    std::string text = encoding.mark;
    for (std::size_t i = 0; i < which.size(); ++i) {
        text += lines[which[i]];
        text += i + 1 < which.size() ? breaks.between : breaks.atTheEnd;
    }
    return text;
}

}  // namespace detail

inline std::vector<Row> Rows() {
    using detail::Breaks;
    using detail::Document;
    using detail::Encoding;
    const Encoding encodings[] = {{"code page 932", "", false},
                                  {"UTF-8", "", true},
                                  {"UTF-8 with mark", "\xEF\xBB\xBF", true}};
    const Breaks breaks[] = {{"CR LF", "\r\n", "\r\n", false},
                             {"LF", "\n", "\n", false},
                             {"CR LF with lone LF and CR", "\r\n", "\r\n", true},
                             {"LF without final break", "\n", "", false}};
    std::vector<Row> rows;
    for (const Encoding& encoding : encodings) {
        for (const Breaks& lineBreak : breaks) {
            const std::string name = std::string(encoding.name) + ", " + lineBreak.name;
            const std::string input = Document(encoding, lineBreak, {0, 1, 2});
            rows.push_back({name + ": sort", input, Command::Sort, "1",
                            Document(encoding, lineBreak, {1, 0, 2})});
            rows.push_back({name + ": extract", input, Command::Extract, "2",
                            Document(encoding, lineBreak, {0, 2})});
            rows.push_back({name + ": delete", input, Command::Delete, "2",
                            Document(encoding, lineBreak, {1})});
        }
    }
    return rows;
}

}  // namespace tavisk::form_table
