// SPDX-License-Identifier: MIT
#include "io/ini_file.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <vector>

#include "io/document_file.h"
#include "io/document_text.h"

namespace tavisk {
namespace {

struct IniLine {
    QString text;       // without its line break
    QString lineBreak;  // "\r\n", "\n", or empty for a last line that has none
};

std::vector<IniLine> SplitLines(const QString& content) {
    std::vector<IniLine> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype lf = content.indexOf(u'\n', start);
        if (lf < 0) {
            lines.push_back({content.mid(start), {}});
            break;
        }
        const bool crlf = lf > start && content[lf - 1] == u'\r';
        const qsizetype end = crlf ? lf - 1 : lf;
        lines.push_back({content.mid(start, end - start),
                         crlf ? QStringLiteral("\r\n") : QStringLiteral("\n")});
        start = lf + 1;
    }
    return lines;
}

QString JoinLines(const std::vector<IniLine>& lines) {
    QString content;
    for (const IniLine& line : lines) content += line.text + line.lineBreak;
    return content;
}

// Only blanks and tabs count: a full-width space is part of a value.
QStringView TrimBlanks(QStringView s) {
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!s.isEmpty() && isBlank(s.front())) s = s.mid(1);
    while (!s.isEmpty() && isBlank(s.back())) s.chop(1);
    return s;
}

bool SameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

std::optional<QStringView> SectionNameOf(const QString& line) {
    const QStringView text = TrimBlanks(line);
    if (!text.startsWith(u'[')) return std::nullopt;
    const qsizetype close = text.indexOf(u']');
    return TrimBlanks(close < 0 ? text.mid(1) : text.mid(1, close - 1));
}

struct Entry {
    QStringView key;
    QStringView value;
};

std::optional<Entry> EntryOf(const QString& line) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) return std::nullopt;
    const QStringView text(line);
    return Entry{TrimBlanks(text.left(equals)), TrimBlanks(text.mid(equals + 1))};
}

// A value between a pair of double or single quotes reads without them, as the profile
// functions read it: a hand-edited XPOS1="1500" is the number 1500.
QStringView WithoutQuotes(QStringView value) {
    const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
                        value.back() == value.front();
    return quoted ? value.mid(1, value.size() - 2) : value;
}

struct KeyPlace {
    std::optional<std::size_t> sectionLine;
    std::optional<std::size_t> keyLine;
    std::size_t lastFilledLineOfSection = 0;  // where a new key of the section goes after
};

// The first section of that name counts, and in it the first line of that key.
KeyPlace FindKey(const std::vector<IniLine>& lines, QStringView section, QStringView key) {
    KeyPlace place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<QStringView> name = SectionNameOf(lines[i].text);
        if (!place.sectionLine) {
            if (name && SameName(*name, section)) {
                place.sectionLine = i;
                place.lastFilledLineOfSection = i;
            }
            continue;
        }
        if (name) break;
        if (!TrimBlanks(lines[i].text).isEmpty()) place.lastFilledLineOfSection = i;
        const std::optional<Entry> entry = EntryOf(lines[i].text);
        if (entry && SameName(entry->key, key)) {
            place.keyLine = i;
            break;
        }
    }
    return place;
}

void InsertLine(std::vector<IniLine>& lines, std::size_t at, const QString& text,
                const QString& lineBreak) {
    if (at > 0 && lines[at - 1].lineBreak.isEmpty()) lines[at - 1].lineBreak = lineBreak;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), IniLine{text, lineBreak});
}

// New lines take the line break the file already uses.
QString LineBreakOf(const std::vector<IniLine>& lines) {
    if (!lines.empty() && !lines.front().lineBreak.isEmpty()) return lines.front().lineBreak;
    return QStringLiteral("\r\n");
}

}  // namespace

void ReadIniString(const QString& path, const QString& section, const QString& key, char* buffer,
                   std::size_t size) {
    if (size == 0) return;
    const FileBytes file = ReadWholeFile(path);
    const std::vector<IniLine> lines = SplitLines(FromAnsi(file.bytes));
    const KeyPlace place = FindKey(lines, section, key);
    std::string value;
    if (place.keyLine)
        value = AnsiPrefix(WithoutQuotes(EntryOf(lines[*place.keyLine].text)->value), size - 1);
    std::copy(value.begin(), value.end(), buffer);
    buffer[value.size()] = '\0';
}

WriteResult WriteIniString(const QString& path, const QString& section, const QString& key,
                           const QString& value) {
    const FileBytes file = ReadWholeFile(path);
    // A file that is there but cannot be read must not be replaced by the new key alone.
    if (file.failure && QFileInfo(path).exists()) return {file.failure};
    std::vector<IniLine> lines = SplitLines(FromAnsi(file.bytes));
    const QString lineBreak = LineBreakOf(lines);
    const QString entry = key + u'=' + value;
    const KeyPlace place = FindKey(lines, section, key);
    if (place.keyLine) {
        lines[*place.keyLine].text = entry;
    } else if (place.sectionLine) {
        InsertLine(lines, place.lastFilledLineOfSection + 1, entry, lineBreak);
    } else {
        InsertLine(lines, lines.size(), u'[' + section + u']', lineBreak);
        InsertLine(lines, lines.size(), entry, lineBreak);
    }
    // Never written through a link: the new file takes the link's place.
    return WriteFileAtomically(path, ToAnsi(JoinLines(lines)), AtALink::ReplaceIt);
}

}  // namespace tavisk
