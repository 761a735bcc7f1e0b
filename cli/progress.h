// SPDX-License-Identifier: MIT
#pragma once
// The progress line on standard error: only on a terminal and only for a large input, so that
// pipes and logs never see it. A terminal that names itself "dumb" (TERM=dumb, as editors'
// shell buffers do) gets no escape codes: the line is blanked out with spaces instead.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavisk {

class Progress {
public:
    // Inputs above this size get a progress line.
    static constexpr std::int64_t kLargeInput = 50LL * 1000 * 1000;

    // Shown only when `wanted` (no --quiet) and standard error is a terminal.
    explicit Progress(bool wanted = true);
    ~Progress();  // Finish
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // The size of the input, as far as it is known; the line appears once it is large.
    void SetInputSize(std::int64_t bytes);

    // "tavisk-lines: <step>" or "tavisk-lines: <step> <percent>%" (percent -1: none), with
    // `count` and `counted` after the step when given ("sorting 12 runs").
    void Show(std::string_view step, int percent = -1, std::int64_t count = -1,
              std::string_view counted = {});

    // Erases the line and shows no more.
    void Finish();

private:
    void Erase();

    bool onTerminal_ = false;
    bool escapeCodes_ = true;  // the terminal can erase to the end of the line
    std::size_t shownLength_ = 0;
    bool large_ = false;
    bool shown_ = false;
    std::string_view lastStep_;
    int lastPercent_ = -1;
    std::int64_t lastCount_ = -1;
};

}  // namespace tavisk
