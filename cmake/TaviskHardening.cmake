# SPDX-License-Identifier: MIT
# The hardening that Debian builds its programs with, for every target of the build:
# position-independent executables (so that the address space layout is randomised), a canary
# on the stack of every function with an array or an address taken, stack probes against a
# clash with another mapping, the checked forms of the C library's copy functions where a size
# is known, and relocations resolved at start and then made read-only.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -fstack-clash-protection)
# The checked forms need the optimiser, and the C library warns without it; a build type of
# its own (none, or Debug) goes without them. A compiler that sets a level itself has it
# undefined first, as a second definition would be warned about.
set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
add_compile_options($<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
add_link_options(LINKER:-z,relro,-z,now)
