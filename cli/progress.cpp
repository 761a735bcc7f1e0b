#include "cli/progress.h"

#include <unistd.h>

#include <string>

namespace tavisk {
namespace {

void WriteToStderr(const std::string& text) {
    // A progress line that cannot be shown is no reason to stop the work.
    if (write(STDERR_FILENO, text.data(), text.size()) < 0) return;
}

}  // namespace

Progress::Progress() : onTerminal_(isatty(STDERR_FILENO) == 1) {}

Progress::~Progress() { Finish(); }

void Progress::Finish() {
    if (shown_) WriteToStderr("\r\x1b[K");
    shown_ = false;
    onTerminal_ = false;
}

void Progress::SetInputSize(std::int64_t bytes) { large_ = large_ || bytes > kLargeInput; }

void Progress::Show(std::string_view step, int percent) {
    if (!onTerminal_ || !large_ || (step == lastStep_ && percent == lastPercent_)) return;
    lastStep_ = step;
    lastPercent_ = percent;
    std::string line = "\rtavisk-lines: " + std::string(step);
    if (percent >= 0) line += " " + std::to_string(percent) + "%";
    WriteToStderr(line + "\x1b[K");
    shown_ = true;
}

}  // namespace tavisk
