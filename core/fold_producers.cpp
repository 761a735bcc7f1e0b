// SPDX-License-Identifier: MIT
#include "core/fold_producers.h"

#include <unicode/normalizer2.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "core/ansi.h"
#include "core/code_page_932.h"
#include "core/euc_jp.h"
#include "core/folded_text.h"
#include "core/utf8.h"

namespace tavisk {
namespace {

std::u16string Units(UChar32 c) {
    if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
    return {static_cast<char16_t>(0xD7C0 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

std::u16string Decomposed(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* const nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::UnicodeString source(false, text.data(), static_cast<int32_t>(text.size()));
    const icu::UnicodeString decomposed = nfd->normalize(source, status);
    if (U_FAILURE(status)) return std::u16string(text);
    return std::u16string(decomposed.getBuffer(), static_cast<std::size_t>(decomposed.length()));
}

// The base letter of the first character: the first of its canonical decomposition.
std::u16string BaseOfFirst(std::u16string_view folded) {
    const std::u16string decomposed = Decomposed(folded.substr(0, 2));
    const bool pair = decomposed.size() >= 2 && decomposed[0] >= 0xD800 && decomposed[0] <= 0xDBFF;
    return decomposed.substr(0, pair ? 2 : 1);
}

bool Brings(std::u16string_view character, std::u16string_view base) {
    return Decomposed(FoldedText(character)).find(base) != std::u16string::npos;
}

// Code page 932: every byte and pair that decodes to one character.
void AddCodePage932Forms(std::u16string_view base, std::vector<std::string>& forms) {
    for (unsigned lead = 0; lead < 0x100; ++lead) {
        const std::string single(1, static_cast<char>(lead));
        const std::u16string alone = DecodeAnsi(single);
        if (alone.size() == 1 && (alone[0] < 0xDC80 || alone[0] > 0xDCFF)) {
            if (Brings(alone, base)) forms.push_back(single);
            continue;
        }
        for (unsigned trail = 0x40; trail < 0x100; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string c = DecodeAnsi(pair);
            if (c.size() == 1 && Brings(c, base)) forms.push_back(pair);
        }
    }
}

// EUC-JP: every byte, pair and triple that decodes to one character, duplicate codes too.
void AddEucJpForms(std::u16string_view base, std::vector<std::string>& forms) {
    const auto add = [&](const std::string& bytes) {
        const std::u16string c = DecodeEucJp(bytes);
        if (c.size() == 1 && (c[0] < 0xDC80 || c[0] > 0xDCFF) && Brings(c, base))
            forms.push_back(bytes);
    };
    for (unsigned lead = 0; lead < 0x100; ++lead) {
        const std::string single(1, static_cast<char>(lead));
        const std::u16string alone = DecodeEucJp(single);
        if (alone.size() == 1 && (alone[0] < 0xDC80 || alone[0] > 0xDCFF)) {
            add(single);
            continue;
        }
        for (unsigned second = 0xA1; second < 0xFF; ++second) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(second)};
            if (lead != 0x8F) {
                add(pair);
                continue;
            }
            for (unsigned third = 0xA1; third < 0xFF; ++third) add(pair + static_cast<char>(third));
        }
    }
}

// The characters that fold or decompose to something else, and the letter itself, each as its
// code units: any other character folds to itself, and brings the letter only when it is the
// letter.
std::vector<std::u16string> UnicodeProducers(std::u16string_view base) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeSet changing(u"[[:Changes_When_NFKC_Casefolded:][:NFD_QC=No:][\\u30A1-\\u30FE]]",
                             status);
    if (U_FAILURE(status)) return {};
    const icu::UnicodeString letter(false, base.data(), static_cast<int32_t>(base.size()));
    changing.add(letter.char32At(0));
    std::vector<std::u16string> producers;
    for (int32_t r = 0; r < changing.getRangeCount(); ++r) {
        for (UChar32 c = changing.getRangeStart(r); c <= changing.getRangeEnd(r); ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            std::u16string units = Units(c);
            if (Brings(units, base)) producers.push_back(std::move(units));
        }
    }
    return producers;
}

// A character's code units as UTF-16 bytes, in either order.
std::string Utf16Bytes(std::u16string_view units, bool bigEndian) {
    std::string bytes;
    for (const char16_t unit : units) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// UTF-8 forms in fewer byte strings, each the start of some of them: the forms that begin with
// a byte shared by no more than one other stay whole; those of a larger group are cut to their
// first byte when they are two bytes long, and to their first two bytes when longer. A line
// that holds a form holds its start. A character's first byte tells its block: the letters of
// a group lie together (Latin letters with marks, letter-like symbols, enclosed and squared
// forms), apart from the kana and ideographs of Japanese text, whose starts they do not share.
std::vector<std::string> ShortenedUtf8Forms(const std::vector<std::string>& forms) {
    std::map<char, std::size_t> sharing;
    for (const std::string& form : forms) ++sharing[form[0]];
    std::vector<std::string> shortened;
    for (const std::string& form : forms) {
        const std::size_t keep = sharing[form[0]] <= 2 ? form.size() : form.size() == 2 ? 1 : 2;
        std::string start = form.substr(0, keep);
        if (std::find(shortened.begin(), shortened.end(), start) == shortened.end())
            shortened.push_back(std::move(start));
    }
    return shortened;
}

std::vector<std::string> FindForms(std::u16string_view folded, TextEncoding encoding,
                                   std::size_t most) {
    const std::u16string base = BaseOfFirst(folded);
    std::vector<std::string> forms;
    switch (encoding) {
        case TextEncoding::CodePage932:
            AddCodePage932Forms(base, forms);
            break;
        case TextEncoding::EucJp:
            AddEucJpForms(base, forms);
            break;
        case TextEncoding::Utf8:
            for (const std::u16string& c : UnicodeProducers(base)) forms.push_back(EncodeUtf8(c));
            if (forms.size() > most) forms = ShortenedUtf8Forms(forms);
            return forms.size() > 2 * most ? std::vector<std::string>() : forms;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            // A unit is two bytes that no shorter start tells apart from most others: the forms
            // stay whole.
            for (const std::u16string& c : UnicodeProducers(base))
                forms.push_back(Utf16Bytes(c, encoding == TextEncoding::Utf16Be));
            break;
    }
    if (forms.size() > most) return {};
    return forms;
}

}  // namespace

std::vector<std::string> FoldProducerForms(std::u16string_view folded, TextEncoding encoding,
                                           std::size_t most) {
    if (folded.empty()) return {};
    // A streamed filter asks again for every block: the forms are found once.
    static std::mutex mutex;
    static std::map<std::tuple<std::u16string, TextEncoding, std::size_t>, std::vector<std::string>>
        found;
    const std::lock_guard lock(mutex);
    const auto key = std::make_tuple(std::u16string(folded.substr(0, 2)), encoding, most);
    if (const auto known = found.find(key); known != found.end()) return known->second;
    return found[key] = FindForms(folded, encoding, most);
}

}  // namespace tavisk
