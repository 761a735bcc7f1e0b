#pragma once
// The progress line on standard error: only on a terminal and only for a large input, so that
// pipes and logs never see it.
#include <cstdint>
#include <string_view>

namespace tavisk {

class Progress {
public:
    // Inputs above this size get a progress line.
    static constexpr std::int64_t kLargeInput = 50LL * 1000 * 1000;

    Progress();   // shown only when standard error is a terminal
    ~Progress();  // Finish
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // The size of the input, as far as it is known; the line appears once it is large.
    void SetInputSize(std::int64_t bytes);

    // "tavisk-lines: <step>" or "tavisk-lines: <step> <percent>%" (percent -1: none).
    void Show(std::string_view step, int percent = -1);

    // Erases the line and shows no more.
    void Finish();

private:
    bool onTerminal_ = false;
    bool large_ = false;
    bool shown_ = false;
    std::string_view lastStep_;
    int lastPercent_ = -1;
};

}  // namespace tavisk
