// SPDX-License-Identifier: MIT
#include "cli/search_text.h"

#include <langinfo.h>
#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/cli_errors.h"
#include "core/ansi.h"
#include "core/key_regex.h"
#include "core/key_selection.h"
#include "core/look_alikes.h"

namespace tavisk {
namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// The codeset of LC_CTYPE as set up by setlocale(LC_ALL, "") in main.
std::string LocaleCodeset() {
    const char* codeset = nl_langinfo(CODESET);
    // glibc names plain ASCII this way, and it is what the C locale reports, so such a run reads
    // TEXT as UTF-8.
    if (codeset == nullptr || *codeset == '\0' || std::strcmp(codeset, "ANSI_X3.4-1968") == 0) {
        return "UTF-8";
    }
    return codeset;
}

Converter OpenStrictConverter(const std::string& codeset) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(codeset.c_str(), &status));
    if (U_FAILURE(status)) {
        throw UsageError("the locale's encoding " + codeset + " is not known; set LC_ALL=C.UTF-8");
    }
    // By default ICU puts a substitute in place of what it cannot convert; with these callbacks
    // the conversion returns an error instead, which ToUtf16 turns into a UsageError and FromUtf16
    // into "?".
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    return converter;
}

std::u16string ToUtf16(UConverter* converter, std::string_view text, const std::string& codeset) {
    std::u16string result(text.size(), u'\0');  // never more code units than bytes
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_toUChars(converter, result.data(), static_cast<int32_t>(result.size()), text.data(),
                      static_cast<int32_t>(text.size()), &status);
    // A text that fills the buffer exactly, as three ASCII letters fill three units, only yields a
    // warning about the missing terminator, which U_FAILURE does not count.
    if (U_FAILURE(status)) throw UsageError("TEXT is not valid " + codeset + " text");
    result.resize(static_cast<std::size_t>(length));
    return result;
}

// One character in the locale's encoding, to show it in the message.
std::string FromUtf16(UConverter* converter, std::u16string_view character) {
    char bytes[16];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter);
    const int32_t length = ucnv_fromUChars(converter, bytes, sizeof bytes, character.data(),
                                           static_cast<int32_t>(character.size()), &status);
    return U_SUCCESS(status) ? std::string(bytes, static_cast<std::size_t>(length)) : "?";
}

std::string CodeOf(UChar32 codePoint) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
    return code;
}

// '"€" (U+20AC), "〜" (U+301C, saved as "～" U+FF5E)' for every character of `text` that code
// page 932 cannot hold; a character with a look-alike in the code page (which a file written
// from the window would hold instead) names it, so that the user can search for that one.
std::string CharactersWithoutAnsiForm(UConverter* converter, std::u16string_view text) {
    std::string named;
    std::u16string seen;
    for (int32_t next = 0; next < static_cast<int32_t>(text.size());) {
        const int32_t start = next;
        UChar32 codePoint = 0;
        // Moves `next` past one unit or a whole surrogate pair, so U+1F600 is encoded and named as
        // one character of two units.
        U16_NEXT(text.data(), next, static_cast<int32_t>(text.size()), codePoint);
        const std::u16string_view character = text.substr(start, next - start);
        std::size_t inexact = 0;
        const std::string form = EncodeAnsi(character, &inexact);
        // A repeated character is named once: "€€" gives a single entry.
        if (inexact == 0 || seen.find(character) != seen.npos) continue;
        seen += character;
        if (!named.empty()) named += ", ";
        named += "\"" + FromUtf16(converter, character) + "\" (" + CodeOf(codePoint);
        if (form != "?") {
            // Decoding the bytes gives the character that a saved file would hold: U+301C becomes
            // 81 60, which reads back as U+FF5E.
            const std::u16string lookAlike = DecodeAnsi(form);
            UChar32 lookAlikeCode = 0;
            U16_GET(lookAlike.data(), 0, 0, static_cast<int32_t>(lookAlike.size()), lookAlikeCode);
            named +=
                ", saved as \"" + FromUtf16(converter, lookAlike) + "\" " + CodeOf(lookAlikeCode);
        }
        named += ")";
    }
    return named;
}

}  // namespace

std::u16string SearchTextFromArgument(std::string_view text) {
    const std::string codeset = LocaleCodeset();
    const Converter converter = OpenStrictConverter(codeset);
    return ToUtf16(converter.get(), text, codeset);
}

void CheckTextForCodePage932(std::u16string_view text, std::string_view what) {
    std::size_t inexact = 0;
    EncodeAnsi(text, &inexact);
    if (inexact == 0) return;
    const Converter converter = OpenStrictConverter(LocaleCodeset());
    throw UsageError(std::string(what) + " has characters that code page 932 cannot hold: " +
                     CharactersWithoutAnsiForm(converter.get(), text));
}

void CheckSearchTextForCodePage932(std::u16string_view searchText) {
    CheckTextForCodePage932(searchText, "TEXT");
}

void CheckTextsForForm(const CliOptions& options, std::u16string_view searchText,
                       const DocumentForm& form) {
    if (form.encoding != TextEncoding::CodePage932) return;
    // A folded search text or a regular expression may find what code page 932 holds in
    // characters it cannot hold.
    // The filter looks for the code page's look-alikes (WithCodePageLookAlikes), which it holds.
    if (IsFilter(options.command) && !options.line.ignoreCase && !options.line.regularExpression) {
        CheckSearchTextForCodePage932(WithCodePageLookAlikes(searchText));
    }
    if (options.line.fields) {
        CheckTextForCodePage932(Utf16Of(options.line.fields->separator), "the separator");
    }
}

void CheckRegularExpression(std::string_view argument, std::u16string_view pattern,
                            bool ignoreCase) {
    try {
        const KeyRegex regex(pattern, ignoreCase);
    } catch (const BadRegularExpression& error) {
        throw UsageError("invalid regular expression '" + std::string(argument) +
                         "': " + error.what());
    }
}

}  // namespace tavisk
