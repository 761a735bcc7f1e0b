// SPDX-License-Identifier: MIT
#pragma once
// The temporary file of an unfinished replace is removed when an interrupt ends the run.
#include <string>

namespace tavisk {

// From now on SIGINT, SIGTERM and SIGHUP remove the file at `path` and then end the program
// as the signal itself would (the shell sees 130, 143 or 129). A signal that the program was
// started to ignore (nohup) stays ignored. One file at a time.
void RemoveOnSignal(const std::string& path);

// The file is no longer the program's to remove: it was renamed into place or removed.
void KeepOnSignal();

// From now on a bus error, which is what reading a mapped input file raises once another
// program has cut it short, ends the run with status 1 and a message that names the input
// file `name` instead of a crash, and removes the temporary file as an interrupt does. However
// many threads meet the missing bytes at once, the message is shown once. Called again (for
// each mapped window of the same input), it changes nothing.
void EndOnShortenedInput(const std::string& name);

// Ends the run as that bus error does: for a thread that learns of the missing bytes another
// way (a write from them fails with EFAULT).
[[noreturn]] void EndForShortenedInput();

}  // namespace tavisk
