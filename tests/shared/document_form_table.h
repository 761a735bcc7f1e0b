// SPDX-License-Identifier: MIT
#pragma once
// One table of documents in every form, with what each line command makes of them, for the
// window and the command-line tool alike: the same three lines in code page 932, EUC-JP, UTF-8,
// UTF-8 with its byte-order mark and UTF-16 (little- and big-endian) with theirs, with CR LF,
// LF, CR LF beside lone LFs and CRs, and LF without a final break. The sort is at column 1;
// extract and delete look for 東京 from column 2 on ("含む"). The EUC-JP lines end in です:
// kana, by which the charset detector tells EUC-JP from code page 932 (kanji alone it cannot).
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

enum class Kind { CodePage932, EucJp, Utf8, Utf16Le, Utf16Be };

struct Encoding {
    const char* name;
    std::string mark;
    Kind kind;
};

// The UTF-16 bytes of a UTF-8 text of characters below U+10000.
inline std::string Utf16Of(const std::string& utf8, bool bigEndian) {
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
        char32_t c = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
        for (std::size_t k = 1; k < length; ++k) c = c << 6 | (utf8[i + k] & 0x3F);
        i += length;
        const char high = static_cast<char>(c >> 8);
        const char low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

struct Breaks {
    const char* name;
    std::string between;   // after every line but the last
    std::string atTheEnd;  // after the last line
    bool loneCrAndLf;      // "a" and "c" lines hold a lone LF and a lone CR
};

// b東京, a大阪, c東京 as `which` lists them (indexes into those three).
inline std::string Document(const Encoding& encoding, const Breaks& breaks,
                            const std::vector<int>& which) {
    std::string tokyo = "東京";
    std::string osaka = "大阪";
    std::string ending;
    if (encoding.kind == Kind::CodePage932) {
        tokyo = "\x93\x8C\x8B\x9E";
        osaka = "\x91\xE5\x8D\xE3";
    } else if (encoding.kind == Kind::EucJp) {
        tokyo = "\xC5\xEC\xB5\xFE";
        osaka = "\xC2\xE7\xBA\xE5";
        ending = "\xA4\xC7\xA4\xB9";  // です
    }
    const std::string aLine = breaks.loneCrAndLf ? "a\n" : "a";
    const std::string cLine = breaks.loneCrAndLf ? "c\r" : "c";
    const std::string lines[] = {"b" + tokyo + ending, aLine + osaka + ending,
                                 cLine + tokyo + ending};
    std::string text;
    for (std::size_t i = 0; i < which.size(); ++i) {
        text += lines[which[i]];
        text += i + 1 < which.size() ? breaks.between : breaks.atTheEnd;
    }
    if (encoding.kind == Kind::Utf16Le || encoding.kind == Kind::Utf16Be) {
        text = Utf16Of(text, encoding.kind == Kind::Utf16Be);
    }
    return encoding.mark + text;
}

}  // namespace detail

inline std::vector<Row> Rows() {
    using detail::Breaks;
    using detail::Document;
    using detail::Encoding;
    using detail::Kind;
    const Encoding encodings[] = {{"code page 932", "", Kind::CodePage932},
                                  {"EUC-JP", "", Kind::EucJp},
                                  {"UTF-8", "", Kind::Utf8},
                                  {"UTF-8 with mark", "\xEF\xBB\xBF", Kind::Utf8},
                                  {"UTF-16LE with mark", "\xFF\xFE", Kind::Utf16Le},
                                  {"UTF-16BE with mark", "\xFE\xFF", Kind::Utf16Be}};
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
