// SPDX-License-Identifier: MIT
#include "core/key_rank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/ansi.h"
#include "core/code_page_932.h"
#include "core/key_collator.h"
#include "core/line_table.h"
#include "core/utf8.h"
#include "tests/core/look_alike_text.h"

namespace tavisk {
namespace {

// Ranks must order the keys exactly as the collator does. Sorting the keys by rank and asking
// the collator about every pair of neighbours proves it for every pair.
void ExpectRanksFollowTheCollator(const std::vector<std::u16string>& texts,
                                  std::size_t threads = 0) {
    const std::vector<std::u16string_view> keys(texts.begin(), texts.end());
    const std::vector<std::uint32_t> ranks = RankKeys(keys, threads);
    ASSERT_EQ(ranks.size(), keys.size());
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return ranks[a] < ranks[b]; });
    const KeyCollator collator;
    for (std::size_t k = 1; k < order.size(); ++k) {
        const std::size_t a = order[k - 1];
        const std::size_t b = order[k];
        const int expected = ranks[a] == ranks[b] ? 0 : -1;
        ASSERT_EQ(collator.Compare(keys[a], keys[b]), expected)
            << "ranks " << ranks[a] << " and " << ranks[b] << " of keys " << a << " and " << b;
    }
}

// Every character that code page 932 can hold, and the escapes of the bytes that begin none.
std::vector<std::u16string> CodePageCharacters() {
    std::vector<std::u16string> characters;
    for (int b0 = 0; b0 < 256; ++b0) {
        for (int b1 = 0; b1 < 256; ++b1) {
            const char bytes[2] = {static_cast<char>(b0), static_cast<char>(b1)};
            const std::u16string pair = DecodeAnsi(std::string_view(bytes, 2));
            if (pair.size() == 1) characters.push_back(pair);
            if (b1 == 0) characters.push_back(DecodeAnsi(std::string_view(bytes, 1)));
        }
    }
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    return characters;
}

TEST(KeyRank, EveryCodePageCharacterAndMarkAfterItRanksAsTheCollatorSays) {
    const std::vector<std::u16string> characters = CodePageCharacters();
    // The prolonged sound and iteration marks weigh by the character before them.
    const std::u16string marks = u"ーゝゞヽヾｰ゛゜ﾞﾟ";
    std::vector<std::u16string> texts = characters;
    for (const std::u16string& c : characters) {
        for (const char16_t mark : marks) {
            texts.push_back(c + mark);
            texts.push_back(std::u16string(1, mark) + c);
        }
    }
    ExpectRanksFollowTheCollator(texts);
}

TEST(KeyRank, KeysOnlyTheCollatorCanWeighRankAmongTheOthers) {
    // Keys that the table weighs as far as their first primaries, and no further, share their
    // buckets with keys it weighs whole, by one thread and by several.
    const std::vector<std::u16string> sharingBuckets = {
        u"e\u0301", u"ea",        u"e\u0301a",   u"eb", u"ee\u0301", u"e",        u"E\u0301",
        u"f",       u"ｅ\u0301b", u"か\u3099ー", u"か", u"かあ",     u"が\u0301", u"",
    };
    ExpectRanksFollowTheCollator(sharingBuckets);
    ExpectRanksFollowTheCollator(sharingBuckets, 3);
    ExpectRanksFollowTheCollator({
        u"",
        u"a",
        u"é",           // no form in code page 932
        u"e\u0301",     // a combining accent
        u"И",           // begins contractions
        u"И\u0306",     // and one of them
        u"\U0001F600",  // beyond U+FFFF
        u"\xD83D",      // a lone high surrogate
        u"か\u3099ー",  // a mark after a combining voiced mark
        u"が",
        u"があ",
        u"がー",
        u"\x01",  // ignored entirely, yet not empty
        u"\x02",
        u"\uFFFE",
        u"ｱ",
        u"Ｅ",
        u"e",
    });
}

// Keys that only the collator weighs, placed all through the ranks of many keys that the table
// weighs (tens of thousands of ranks, so that the moved ranks cross many blocks of them), some
// of them the same text as another such key: the ranks of the others move up past them.
TEST(KeyRank, KeysOnlyTheCollatorCanWeighRankAmongManyOthers) {
    std::mt19937 random(41);
    std::vector<std::u16string> texts;
    for (int i = 0; i < 30000; ++i) texts.push_back(LookAlikeText(random, 6));
    const std::u16string others[] = {u"é", u"\uD55C", u"e\u0301"};  // é, Hangul, an accent
    for (int i = 0; i < 400; ++i) {
        std::u16string text = texts[std::uniform_int_distribution<std::size_t>(0, 29999)(random)];
        const auto at = std::uniform_int_distribution<std::size_t>(0, text.size())(random);
        text.insert(at, others[static_cast<std::size_t>(i) % std::size(others)]);
        texts.push_back(text);
        if (i % 10 == 0) texts.push_back(text);
    }
    std::shuffle(texts.begin(), texts.end(), random);
    for (const std::size_t threads : {1, 3}) ExpectRanksFollowTheCollator(texts, threads);
}

TEST(KeyRank, RandomKeysOfLookAlikesRankAsTheCollatorSays) {
    std::mt19937 random(42);
    for (const int maxPieces : {1, 2, 4, 9, 30}) {
        std::vector<std::u16string> texts;
        for (int i = 0; i < 3000; ++i) texts.push_back(LookAlikeText(random, maxPieces));
        ExpectRanksFollowTheCollator(texts);
        // Split between threads, each ranking its own run of first primaries.
        ExpectRanksFollowTheCollator(texts, 3);
    }
}

// The bytes of texts, each line as encode(text) gives it, joined with `lineBreak`, and the lines.
struct EncodedLines {
    std::string bytes;
    DocumentLines lines;
};

template <typename Encode>
EncodedLines JoinedLinesOf(const std::vector<std::u16string>& texts, const Encode& encode,
                           std::string_view lineBreak) {
    std::string bytes;
    std::vector<std::size_t> starts;
    for (const std::u16string& text : texts) {
        starts.push_back(bytes.size());
        bytes += encode(text);
        bytes += lineBreak;
    }
    starts.push_back(bytes.size());
    return {std::move(bytes), DocumentLines(std::move(starts), lineBreak.size(), false)};
}

// In code page 932, each line in its encoded form, joined with CR LF.
EncodedLines EncodedLinesOf(const std::vector<std::u16string>& texts) {
    return JoinedLinesOf(
        texts,
        [](const std::u16string& text) {
            std::string line = EncodeAnsi(text);
            WriteInEncodedForm(line.data(), line.size(), line.size());
            return line;
        },
        CrLfBytes);
}

// Keys that share their first `shared` primaries and differ in the few after them, at secondary
// strength too, in buckets large enough to be spread by their second primary: the bucket holds a
// key's first primary and its code the next four, so the keys are split by the code, by the
// codes of later primaries, or compared in full, as far as they agree.
TEST(KeyRank, KeysThatDifferAfterAsManyPrimariesAsTheyShareRankAsTheCollatorSays) {
    const std::u16string prefix = u"あいうえおかきくけこさしすせそ";
    const std::u16string tails[] = {u"a", u"A", u"b", u"か", u"が", u"カ", u"ｶ", u"ｶﾞ", u"1", u" "};
    std::mt19937 random(17);
    std::uniform_int_distribution<std::size_t> tail(0, std::size(tails) - 1);
    for (std::size_t shared = 0; shared <= 13; ++shared) {
        std::vector<std::u16string> texts;
        for (int i = 0; i < 6000; ++i) {
            std::u16string text = prefix.substr(0, shared);
            for (int k = 0; k < 3; ++k) text += tails[tail(random)];
            texts.push_back(text);
        }
        SCOPED_TRACE(shared);
        ExpectRanksFollowTheCollator(texts, 1);

        // The same keys read from their bytes.
        const EncodedLines encoded = EncodedLinesOf(texts);
        const std::vector<std::u16string_view> keys(texts.begin(), texts.end());
        EXPECT_EQ(RankKeys(EncodedKeys{encoded.bytes, encoded.lines, 1}, 1), RankKeys(keys, 1));
    }
}

// Keys that share a head of many primaries, as the fields of a dictionary or a table do, and
// differ after it: a group is split code after code, each code read on from where the one
// before ended, so the heads put marks that weigh by the character before them, characters of
// several primaries and characters that weigh nothing at the ends of codes, and characters
// only the collator weighs deep inside. Some keys end inside the head or right after it; a few
// heads differ only in their last character, and a large group is spread by its codes' late
// primaries.
TEST(KeyRank, KeysThatShareLongHeadsRankAsTheCollatorSays) {
    struct Heads {
        const char* name;
        std::u16string head;
    };
    const Heads cases[] = {
        {"full-width characters",
         u"亜唖娃阿哀愛挨姶逢葵茜穏悪握渥旭葦芦鯵梓圧斡扱宛姐虻飴絢綾鮎或粟袷安庵按暗案闇"},
        {"long sound marks after kana",
         u"カーキークーケーコーサーシースーセーソーターチーツーテートーナーニー"},
        {"iteration marks", u"あゝいゝうゞかゞきゝくゝけゞこゞさゝしゝすゞせゞそゝたゝちゞつゞ"},
        {"characters of several primaries", u"㈱㈲㌔㍉㌢㍍㌘㌧㌃㌶㍑㍗㌍㌦㌣㌫㍊㌻㈱㈲㌔㍉"},
        {"units that weigh nothing between",
         u"あ\x01い\x01う\x01え\x01お\x01か\x01き\x01く\x01け\x01こ\x01さ\x01し\x01す\x01せ\x01そ"
         u"\x01た"},
        {"half-width kana and voiced marks", u"ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"},
        {"ASCII", u"abcdefghij0123456789ABCDEFGHIJ-_.,:()klmnop"},
        {"a character only the collator weighs", u"あいうえおかきくけこさしすせそたちつてとなé"},
    };
    const std::u16string tails[] = {u"a", u"b", u"か", u"が", u"ア", u"1"};
    std::uniform_int_distribution<std::size_t> tail(0, std::size(tails) - 1);
    std::mt19937 random(23);
    for (const Heads& heads : cases) {
        SCOPED_TRACE(heads.name);
        // The head, the head with another last character, and with another first one, which
        // starts another bucket: there, keys with characters that only the collator weighs
        // leave their whole group to comparisons in full.
        std::vector<std::u16string> variants = {heads.head, heads.head, heads.head};
        variants[1].back() = u'漢';
        variants[2].front() = u'字';
        const std::size_t length = heads.head.size();
        std::vector<std::u16string> texts;
        for (int i = 0; i < 6000; ++i) {
            const int kind = std::uniform_int_distribution<int>(0, 9)(random);
            std::u16string text = variants[kind == 0 ? 1 : kind == 3 ? 2 : 0];
            if (kind == 1)
                text.resize(std::uniform_int_distribution<std::size_t>(0, length)(random));
            if (kind == 3) text += LookAlikeText(random, 6);
            // Tails of a few characters, so that many keys agree well beyond the head.
            for (int k = 0; kind > 3 && k < 9; ++k) text += tails[tail(random)];
            texts.push_back(text);
        }
        for (const std::size_t threads : {1, 3}) ExpectRanksFollowTheCollator(texts, threads);

        // The same keys read from their bytes, and as shifted keys held by their lines.
        const EncodedLines encoded = EncodedLinesOf(texts);
        std::vector<std::u16string> decoded;
        std::u16string document;
        for (std::size_t i = 0; i < encoded.lines.Count(); ++i) {
            const std::string_view line =
                std::string_view(encoded.bytes)
                    .substr(encoded.lines.Start(i), encoded.lines.Length(i));
            decoded.push_back(DecodeAnsi(line));
            document += u"漢" + decoded.back() + u"\r\n";
        }
        const std::vector<std::u16string_view> keys(decoded.begin(), decoded.end());
        const LineTable table = BuildLineTable(document, 2);
        std::vector<std::u16string> shiftedTexts;
        std::u16string scratch;
        for (std::size_t i = 0; i < table.Keys().size(); ++i)
            shiftedTexts.emplace_back(KeyOf(table, i, scratch));
        const std::vector<std::u16string_view> shiftedKeys(shiftedTexts.begin(),
                                                           shiftedTexts.end());
        for (const std::size_t threads : {1, 3}) {
            EXPECT_EQ(RankKeys(EncodedKeys{encoded.bytes, encoded.lines, 1}, threads),
                      RankKeys(keys, threads))
                << threads << " threads";
            EXPECT_EQ(RankKeys(HeldShiftedKeys{table.Keys(), table.KeyShifted()}, threads),
                      RankKeys(shiftedKeys, threads))
                << threads << " threads";
        }
    }
}

// A large group whose keys are read in shares, a thread for each: here each share's keys
// agree with each other further than with the other shares' keys, which the shares' first
// keys tell apart, both where the shares differ within a code that their own keys agree on
// and where one share runs out of primaries first.
TEST(KeyRank, GroupsReadInSharesThatDisagreeOnlyWithEachOtherRankAsTheCollatorSays) {
    const std::u16string head = u"亜唖娃阿哀愛挨姶逢葵茜穏悪握渥旭葦芦鯵梓";
    const std::u16string turns[] = {u"あいう", u"あいえ", u"あい", u"かきく"};
    std::mt19937 random(5);
    const std::u16string tails[] = {u"a", u"b", u"か", u"が"};
    std::uniform_int_distribution<std::size_t> tail(0, std::size(tails) - 1);
    for (const std::size_t threads : {2, 3, 4}) {
        std::vector<std::u16string> texts;
        for (const std::u16string& turn : turns) {
            for (int i = 0; i < 2000; ++i) {
                std::u16string text = head + turn + u"字字字字字字字字";
                for (int k = 0; k < 6; ++k) text += tails[tail(random)];
                texts.push_back(text);
            }
        }
        SCOPED_TRACE(threads);
        ExpectRanksFollowTheCollator(texts, threads);
        const EncodedLines encoded = EncodedLinesOf(texts);
        const std::vector<std::u16string_view> keys(texts.begin(), texts.end());
        EXPECT_EQ(RankKeys(EncodedKeys{encoded.bytes, encoded.lines, 1}, threads),
                  RankKeys(keys, 1));
    }
}

// The texts rank as the collator says, on one thread and on three, and read from their bytes,
// in code page 932 and in UTF-8, they rank as the texts those bytes decode to.
void ExpectEveryKeySetRanksAsTheCollator(const std::vector<std::u16string>& texts) {
    for (const std::size_t threads : {1, 3}) {
        SCOPED_TRACE(threads);
        ExpectRanksFollowTheCollator(texts, threads);
        const std::vector<std::u16string_view> keys(texts.begin(), texts.end());
        const EncodedLines utf8 = JoinedLinesOf(
            texts, [](const std::u16string& text) { return EncodeUtf8(text); }, "\n");
        EXPECT_EQ(RankKeys(Utf8Keys{utf8.bytes, utf8.lines, 1}, threads), RankKeys(keys, threads));
        const EncodedLines encoded = EncodedLinesOf(texts);
        std::vector<std::u16string> decoded;
        for (std::size_t i = 0; i < encoded.lines.Count(); ++i) {
            decoded.push_back(
                DecodeAnsi(std::string_view(encoded.bytes)
                               .substr(encoded.lines.Start(i), encoded.lines.Length(i))));
        }
        const std::vector<std::u16string_view> decodedKeys(decoded.begin(), decoded.end());
        EXPECT_EQ(RankKeys(EncodedKeys{encoded.bytes, encoded.lines, 1}, threads),
                  RankKeys(decodedKeys, threads));
    }
}

// Keys that share a head and differ after it, the first primary in which they differ at every
// place of a code: the code where a group disagrees is read again from that primary. In some
// rows one key differs a primary earlier, first, in the middle or last in its group, so that the
// place that the keys before it told is wrong for them (with three threads, in one share
// alone); in others, every key or every other one has a character that only the collator weighs
// just beyond the code first read, which the code read again reaches.
TEST(KeyRank, GroupsReadAgainFromTheirFirstDifferingPrimaryRankAsTheCollatorSays) {
    const std::u16string head = u"亜唖娃阿哀愛挨姶逢葵茜穏悪握渥旭葦芦鯵梓";
    const std::u16string tails[] = {u"a", u"b", u"か", u"が", u"ア", u"1"};
    enum class Earlier { None, First, Middle, Last };
    struct Case {
        const char* name;
        Earlier earlier;
        int collatorCharacterEvery;  // in every n-th key; 0: none
    };
    const Case cases[] = {
        {"every key differs at the same place", Earlier::None, 0},
        {"a key that differs earlier comes first", Earlier::First, 0},
        {"a key that differs earlier comes in the middle", Earlier::Middle, 0},
        {"a key that differs earlier comes last", Earlier::Last, 0},
        {"a character only the collator weighs beyond the code", Earlier::None, 1},
        {"such a character beyond the code in every other key", Earlier::None, 2},
    };
    constexpr int Keys = 3000;
    std::mt19937 random(29);
    std::uniform_int_distribution<std::size_t> tail(0, std::size(tails) - 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bucket holds the first primary, its code the next four: heads of 6 to 13
        // characters put the first differing primary at every place of the next two codes.
        for (std::size_t shared = 6; shared <= 13; ++shared) {
            SCOPED_TRACE(shared);
            std::vector<std::u16string> texts;
            for (int i = 0; i < Keys; ++i) {
                std::u16string text = head.substr(0, shared);
                for (int k = 0; k < 6; ++k) text += tails[tail(random)];
                // Not in the first key, which is read again from its start.
                const int every = c.collatorCharacterEvery;
                if (every > 0 && i % every == every - 1) text[shared + 3] = u'é';
                texts.push_back(text);
            }
            const int odd = c.earlier == Earlier::First    ? 0
                            : c.earlier == Earlier::Middle ? Keys / 2
                            : c.earlier == Earlier::Last   ? Keys - 1
                                                           : -1;
            if (odd >= 0) texts[static_cast<std::size_t>(odd)][shared - 1] = u'字';
            ExpectEveryKeySetRanksAsTheCollator(texts);
        }
    }
}

// A group read in shares, a thread for each, whose keys agree within each share beyond the
// place where the shares' first keys differ, at every place of a code: the code read again
// starts where the shares differ, not where any share's own keys do. Their order there is the
// reverse of their order one primary on.
TEST(KeyRank, GroupsReadInSharesThatDifferWithinACodeRankAsTheCollatorSays) {
    const std::u16string head = u"亜唖娃阿哀愛挨姶逢葵茜穏悪握渥旭葦芦鯵梓";
    const std::u16string turns[] = {u"あさ", u"かか", u"さあ"};
    const std::u16string tails[] = {u"a", u"b", u"か", u"が"};
    std::mt19937 random(37);
    std::uniform_int_distribution<std::size_t> tail(0, std::size(tails) - 1);
    for (std::size_t shared = 6; shared <= 13; ++shared) {
        SCOPED_TRACE(shared);
        std::vector<std::u16string> texts;
        for (const std::u16string& turn : turns) {
            for (int i = 0; i < 1500; ++i) {
                std::u16string text = head.substr(0, shared) + turn + u"字字字字";
                for (int k = 0; k < 4; ++k) text += tails[tail(random)];
                texts.push_back(text);
            }
        }
        ExpectEveryKeySetRanksAsTheCollator(texts);
    }
}

// A group of hundreds of thousands of keys that share a head, ranked on several threads: its
// radix pass is counted and moved by shares of its items side by side, and the ranks of the
// one part that ranked the group are written by all the threads.
TEST(KeyRank, AGroupLargeEnoughToBeSpreadOnSeveralThreadsRanksAsTheCollatorSays) {
    const std::u16string head = u"亜唖娃阿哀愛挨姶逢葵茜穏悪握渥旭";
    const std::u16string tails[] = {u"a", u"B", u"か", u"ガ", u"ｱ", u"1", u"漢", u"ー", u" "};
    std::mt19937 random(43);
    std::uniform_int_distribution<std::size_t> tail(0, std::size(tails) - 1);
    std::vector<std::u16string> texts;
    for (int i = 0; i < 300000; ++i) {
        std::u16string text = head;
        for (int k = 0; k < 8; ++k) text += tails[tail(random)];
        texts.push_back(text);
    }
    const std::vector<std::u16string_view> keys(texts.begin(), texts.end());
    const std::vector<std::uint32_t> alone = RankKeys(keys, 1);
    for (const std::size_t threads : {2, 3}) EXPECT_EQ(RankKeys(keys, threads), alone) << threads;
    ExpectRanksFollowTheCollator(texts, 3);
}

// Keys read from their bytes that begin with the bytes of a shared head cut at every place:
// a lead byte left alone at a line's end or before another byte, and in UTF-8 a character cut
// short. Keys that begin with the same bytes as a group's first key are not read where those
// bytes tell their codes; these are read wherever they do not.
TEST(KeyRank, KeysThatBeginWithTheBytesOfAHeadCutAnywhereRankAsTheirDecodedTexts) {
    const std::u16string head = u"亜唖娃阿哀愛挨姶逢葵茜穏悪握渥旭ーゝ葦芦鯵梓";
    const std::u16string tails[] = {u"a", u"b", u"か", u"が", u"ア", u""};
    struct Form {
        const char* name;
        bool codePage;
        std::string (*encode)(std::u16string_view);
        std::string lead;  // a byte that begins a character of more
    };
    const Form forms[] = {
        {"code page 932", true, [](std::u16string_view t) { return EncodeAnsi(t); }, "\x88"},
        {"UTF-8", false, [](std::u16string_view t) { return EncodeUtf8(t); }, "\xE3"},
    };
    std::mt19937 random(31);
    std::uniform_int_distribution<std::size_t> tail(0, std::size(tails));
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const std::string headBytes = form.encode(head);
        std::string document;
        std::vector<std::size_t> starts;
        for (int i = 0; i < 6000; ++i) {
            std::string line = headBytes;
            if (i % 2 == 1) {
                line.resize(std::uniform_int_distribution<std::size_t>(0, line.size())(random));
            }
            for (int k = 0; k < 4; ++k) {
                const std::size_t t = tail(random);
                line += t < std::size(tails) ? form.encode(tails[t]) : form.lead;
            }
            if (form.codePage) WriteInEncodedForm(line.data(), line.size(), line.size());
            starts.push_back(document.size());
            document += line + (form.codePage ? "\r\n" : "\n");
        }
        starts.push_back(document.size());
        const DocumentLines lines(starts, form.codePage ? 2 : 1, false);
        std::vector<std::u16string> texts;
        for (std::size_t i = 0; i < lines.Count(); ++i) {
            const std::string_view line =
                std::string_view(document).substr(lines.Start(i), lines.Length(i));
            texts.push_back(form.codePage ? DecodeAnsi(line) : DecodeUtf8(line));
        }
        const std::vector<std::u16string_view> keys(texts.begin(), texts.end());
        for (const std::size_t threads : {1, 3}) {
            EXPECT_EQ(form.codePage ? RankKeys(EncodedKeys{document, lines, 1}, threads)
                                    : RankKeys(Utf8Keys{document, lines, 1}, threads),
                      RankKeys(keys, threads))
                << threads << " threads";
        }
    }
}

TEST(KeyRank, EmptyKeyRanksBelowEveryOther) {
    const std::vector<std::u16string_view> keys = {u"b", u"", u"\x01", u"a", u""};
    const std::vector<std::uint32_t> ranks = RankKeys(keys);
    EXPECT_EQ(ranks[1], 0u);
    EXPECT_EQ(ranks[4], 0u);
    for (const std::size_t k : {0, 2, 3}) EXPECT_GT(ranks[k], 0u);
}

// Lines of look-alike text, some opened by a long run of characters that weigh nothing, some
// with a lone lead byte, each in its encoded form, joined with CR LF.
struct EncodedDocument {
    std::string bytes;
    std::vector<std::size_t> starts;  // and where a line after the last would begin
};

EncodedDocument LookAlikeLines(std::mt19937& random, std::size_t count) {
    EncodedDocument document;
    std::uniform_int_distribution<int> percent(0, 99);
    for (std::size_t i = 0; i < count; ++i) {
        std::string line;
        if (percent(random) < 30) {
            line.assign(std::uniform_int_distribution<std::size_t>(20, 40)(random), '\x01');
        }
        line += EncodeAnsi(LookAlikeText(random, 30));
        if (percent(random) < 20 && !line.empty()) {
            const auto at = std::uniform_int_distribution<std::size_t>(0, line.size())(random);
            line.insert(at, 1, '\x88');
        }
        WriteInEncodedForm(line.data(), line.size(), line.size());
        document.starts.push_back(document.bytes.size());
        document.bytes += line;
        document.bytes += "\r\n";
    }
    document.starts.push_back(document.bytes.size());
    return document;
}

TEST(KeyRank, KeysReadFromTheirBytesRankAsTheirDecodedTexts) {
    std::mt19937 random(7);
    const EncodedDocument document = LookAlikeLines(random, 4000);
    for (const std::int32_t column : {1, 2, 3, 22, 33}) {
        std::vector<std::u16string> texts;
        const DocumentLines lines(document.starts, CrLfBytes.size(), false);
        for (std::size_t i = 0; i < lines.Count(); ++i) {
            const std::string_view bytes =
                std::string_view(document.bytes).substr(lines.Start(i), lines.Length(i));
            texts.push_back(DecodeAnsi(KeyBytesOf(bytes, column)));
        }
        const std::vector<std::u16string_view> keys(texts.begin(), texts.end());
        const EncodedKeys encoded{document.bytes, lines, column};
        for (const std::size_t threads : {1, 3}) {
            EXPECT_EQ(RankKeys(encoded, threads), RankKeys(keys, threads))
                << "column " << column << ", " << threads << " threads";
        }
    }
}

// Lines of UTF-8 bytes, joined with LF: look-alike text with characters beyond code page 932
// (Hangul, characters of four bytes), bytes that begin no character (kept as their escapes),
// marks after all of them, a long shared head on some lines and copies of earlier lines.
std::string RandomUtf8Lines(std::mt19937& random, std::size_t count,
                            std::vector<std::size_t>& starts) {
    const std::vector<std::string> others = {"\xED\x95\x9C",      // 한, Hangul
                                             "\xF0\xA0\x80\x8B",  // 𠀋, four bytes
                                             "\xF0\x9F\x98\x80",  // an emoji, four bytes
                                             "\xCC\x81",          // a combining acute accent
                                             "\xE3\x83\xBC",      // ー
                                             "\xE3\x82\x9D",      // ゝ
                                             "\x80",              // a stray continuation byte
                                             "\xC3",              // a lead byte alone
                                             "\xE3\x81",          // a cut three-byte character
                                             "\xED\xA0\x80",      // an encoded surrogate
                                             "\xC0\xAF",          // an overlong form
                                             "\xFF"};
    std::uniform_int_distribution<int> percent(0, 99);
    std::string document;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        std::string line;
        if (!lines.empty() && percent(random) < 15) {
            line = lines[std::uniform_int_distribution<std::size_t>(0, lines.size() - 1)(random)];
        } else {
            if (percent(random) < 30) line = EncodeUtf8(u"データベース管理データベース");
            const int pieces = std::uniform_int_distribution<int>(0, 12)(random);
            for (int k = 0; k < pieces; ++k) {
                line += percent(random) < 25 ? others[std::uniform_int_distribution<std::size_t>(
                                                   0, others.size() - 1)(random)]
                                             : EncodeUtf8(LookAlikeText(random, 2));
            }
        }
        lines.push_back(line);
        starts.push_back(document.size());
        document += line;
        document += '\n';
    }
    starts.push_back(document.size());
    return document;
}

// The keys of UTF-8 lines, read character by character from their bytes, rank as the decoded
// keys do: at columns that fall on ASCII, inside two-cell characters and beyond short lines,
// on one thread and on several.
TEST(KeyRank, Utf8KeysReadFromTheirBytesRankAsTheirDecodedTexts) {
    std::mt19937 random(23);
    std::vector<std::size_t> starts;
    const std::string document = RandomUtf8Lines(random, 5000, starts);
    const DocumentLines lines(starts, 1, false);
    for (const std::int32_t column : {1, 2, 3, 8, 15}) {
        std::vector<std::u16string> texts;
        for (std::size_t i = 0; i < lines.Count(); ++i) {
            const std::string_view line =
                std::string_view(document).substr(lines.Start(i), lines.Length(i));
            texts.push_back(DecodeUtf8(Utf8KeyBytesOf(line, column)));
        }
        const std::vector<std::u16string_view> keys(texts.begin(), texts.end());
        for (const std::size_t threads : {1, 3}) {
            EXPECT_EQ(RankKeys(Utf8Keys{document, lines, column}, threads), RankKeys(keys, threads))
                << "column " << column << ", " << threads << " threads";
        }
    }
}

// UTF-8 keys whose starts the split found rank as their decoded texts do.
TEST(KeyRank, Utf8KeysFromTheSplitsStartsRankAsTheirDecodedTexts) {
    std::mt19937 random(31);
    std::vector<std::size_t> starts;
    const std::string document = RandomUtf8Lines(random, 4000, starts);
    for (const std::int32_t column : {2, 5, 9}) {
        const DocumentLines lines = SplitUtf8Lines(document, LineBreak::Lf, 0, column, 3);
        ASSERT_FALSE(lines.KeyStarts(column).empty());
        std::vector<std::u16string> texts;
        for (std::size_t i = 0; i < lines.Count(); ++i) {
            texts.push_back(DecodeUtf8(Utf8KeyBytesOf(
                std::string_view(document).substr(lines.Start(i), lines.Length(i)), column)));
        }
        const std::vector<std::u16string_view> keys(texts.begin(), texts.end());
        EXPECT_EQ(RankKeys(Utf8Keys{document, lines, column}, 3), RankKeys(keys, 3))
            << "column " << column;
    }
}

// Parts of the lines as a cut by columns or fields gives them: each from anywhere in its line
// to anywhere after, empty ones among them, not of every line and not in the lines' order;
// some lines give two.
std::vector<ByteSpan> RandomSpansOf(const DocumentLines& lines, std::mt19937& random) {
    std::vector<ByteSpan> spans;
    std::uniform_int_distribution<int> percent(0, 99);
    for (std::size_t i = 0; i < lines.Count(); ++i) {
        for (int copy = percent(random) < 10 ? 2 : percent(random) < 10 ? 0 : 1; copy > 0; --copy) {
            const std::size_t length = lines.Length(i);
            const std::size_t from = std::uniform_int_distribution<std::size_t>(0, length)(random);
            const std::size_t to =
                percent(random) < 40
                    ? length
                    : std::uniform_int_distribution<std::size_t>(from, length)(random);
            spans.push_back({lines.Start(i) + from, to - from});
        }
    }
    std::shuffle(spans.begin(), spans.end(), random);
    return spans;
}

// Keys given as spans of the lines rank as their decoded texts do, read as the sort with
// columns N-M or fields reads them, in code page 932 and in UTF-8, on one thread and on several.
TEST(KeyRank, KeysGivenAsSpansRankAsTheirDecodedTexts) {
    std::mt19937 random(29);
    const EncodedDocument encoded = LookAlikeLines(random, 4000);
    const DocumentLines encodedLines(encoded.starts, CrLfBytes.size(), false);
    std::vector<std::size_t> starts;
    const std::string utf8 = RandomUtf8Lines(random, 5000, starts);
    const DocumentLines utf8Lines(starts, 1, false);
    for (const bool codePage932 : {true, false}) {
        const std::string_view document = codePage932 ? std::string_view(encoded.bytes) : utf8;
        const DocumentLines& lines = codePage932 ? encodedLines : utf8Lines;
        const std::vector<ByteSpan> spans = RandomSpansOf(lines, random);
        std::vector<std::u16string> texts;
        for (const ByteSpan& span : spans) {
            const std::string_view bytes = document.substr(span.start, span.length);
            texts.push_back(codePage932 ? DecodeAnsi(bytes) : DecodeUtf8(bytes));
        }
        const std::vector<std::u16string_view> keys(texts.begin(), texts.end());
        for (const std::size_t threads : {1, 3}) {
            EXPECT_EQ(codePage932 ? RankKeys(EncodedKeys{document, lines, 1, spans}, threads)
                                  : RankKeys(Utf8Keys{document, lines, 1, spans}, threads),
                      RankKeys(keys, threads))
                << (codePage932 ? "code page 932, " : "UTF-8, ") << threads << " threads";
        }
    }
}

// Keys held as views of their lines, shifted where the column falls on a second byte, rank as
// their texts do: also beside keys that are not shifted whose units are those of a shifted
// key's view, and where many copies of both make groups that are ranked by their bytes.
TEST(KeyRank, ShiftedKeysRankAsTheirTexts) {
    std::mt19937 random(11);
    std::u16string document;
    for (int copy = 0; copy < 40; ++copy) {
        document += u"漢abc\r\nx漢abc\r\n漢ab\r\nxx漢\r\n亜漢\r\n";  // at column 2
    }
    for (int line = 0; line < 3000; ++line) {
        document += DecodeAnsi(EncodeAnsi(LookAlikeText(random, 20))) + u"\r\n";
    }
    for (const std::int32_t column : {2, 3, 4, 7}) {
        const LineTable table = BuildLineTable(document, column);
        std::vector<std::u16string> texts;
        std::u16string scratch;
        for (std::size_t i = 0; i < table.Keys().size(); ++i)
            texts.emplace_back(KeyOf(table, i, scratch));
        const std::vector<std::u16string_view> keys(texts.begin(), texts.end());
        const HeldShiftedKeys held{table.Keys(), table.KeyShifted()};
        for (const std::size_t threads : {1, 3}) {
            EXPECT_EQ(RankKeys(held, threads), RankKeys(keys, threads))
                << "column " << column << ", " << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace tavisk
