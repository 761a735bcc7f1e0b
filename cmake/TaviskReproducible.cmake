# SPDX-License-Identifier: MIT
# The programs do not depend on where the tree was built: the source and build folders' paths
# are written as "." and "build" into file names and debugging information, so that two
# builds of one commit in different folders link the same bytes (and the same build ID, which
# is a hash of the whole unstripped program). The build folder comes second, and is longer
# when inside the source folder, so that both compilers choose it for the files in it. (Clang
# 16 still names its lambdas' types in the debugging information by their full paths, so its
# build IDs differ from folder to folder.)
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
                    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
