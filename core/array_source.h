// SPDX-License-Identifier: MIT
#pragma once
// Writing tables as C++ source: the programs that the build runs to read a table once (from
// ICU, say) write it with these, and the engine compiles it in instead of reading it on every
// run.
#include <cstddef>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace tavisk {

// Writes `constexpr std::array<TYPE, N> NAME{{...}};` of `values`, each written by
// write(out, value), `perLine` to a line.
template <typename Value, typename Write>
void WriteArraySource(std::ostream& out, std::string_view type, std::string_view name,
                      std::span<const Value> values, std::size_t perLine, Write&& write) {
    out << "constexpr std::array<" << type << ", " << values.size() << "> " << name << "{{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i % perLine == 0 ? "\n    " : " ");
        write(out, values[i]);
        out << ',';
    }
    out << "\n}};\n";
}

// The whole of such a program, run as `PROGRAM OUTPUT.cpp`: the file is written by
// write(out) beside its place and renamed into it only when complete, so that a build stopped
// halfway never compiles half a table. Returns the program's exit status.
inline int WriteSourceFile(int argc, char** argv,
                           const std::function<void(std::ostream& out)>& write) {
    const char* const program = argc > 0 ? argv[0] : "writer";
    // An option is no output file: `PROGRAM --help` must not write a table named "--help".
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", program);
        return 2;
    }
    const std::string path = argv[1];
    const std::string part = path + ".part";
    try {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        write(out);
        out.close();
        if (!out || std::rename(part.c_str(), path.c_str()) != 0) {
            std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
            std::remove(part.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        std::remove(part.c_str());
        return 1;
    }
    return 0;
}

}  // namespace tavisk
