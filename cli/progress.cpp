// SPDX-License-Identifier: MIT
#include "cli/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tavisk {
namespace {

void WriteToStderr(const std::string& text) {
    // A progress line that cannot be shown is no reason to stop the work.
    if (write(STDERR_FILENO, text.data(), text.size()) < 0) return;
}

bool TerminalIsDumb() {
    const char* term = std::getenv("TERM");
    return term && std::strcmp(term, "dumb") == 0;
}

}  // namespace

Progress::Progress(bool wanted)
    : onTerminal_(wanted && isatty(STDERR_FILENO) == 1), escapeCodes_(!TerminalIsDumb()) {}

Progress::~Progress() { Finish(); }

void Progress::Erase() {
    if (escapeCodes_) {
        WriteToStderr("\r\x1b[K");
    } else {
        // Appended, not added to a literal: GCC 12's Release build warns of an overlap there.
        std::string blank = "\r";
        blank.append(shownLength_, ' ').append("\r");
        WriteToStderr(blank);
    }
}

void Progress::Finish() {
    if (shown_) Erase();
    shown_ = false;
    onTerminal_ = false;
}

// Once set, `large_` stays set; exactly 50,000,000 bytes is not yet large.
void Progress::SetInputSize(std::int64_t bytes) { large_ = large_ || bytes > kLargeInput; }

void Progress::Show(std::string_view step, int percent, std::int64_t count,
                    std::string_view counted) {
    if (!onTerminal_ || !large_ ||
        (step == lastStep_ && percent == lastPercent_ && count == lastCount_)) {
        return;
    }
    lastStep_ = step;
    lastPercent_ = percent;
    lastCount_ = count;
    std::string line = "\rtavisk-lines: ";  // appended to, as above
    line += step;
    if (count >= 0) line.append(" ").append(std::to_string(count)).append(" ").append(counted);
    if (percent >= 0) line.append(" ").append(std::to_string(percent)).append("%");
    if (escapeCodes_) {
        WriteToStderr(line + "\x1b[K");
    } else {
        // Spaces cover what is left of a longer line before.
        const std::size_t length = line.size() - 1;
        if (length < shownLength_) line += std::string(shownLength_ - length, ' ');
        shownLength_ = std::max(shownLength_, length);
        WriteToStderr(line);
    }
    shown_ = true;
}

}  // namespace tavisk
