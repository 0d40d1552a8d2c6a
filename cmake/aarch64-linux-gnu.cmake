# Cross build for 64-bit ARM Linux with Debian's cross compiler; the
# programs run under qemu-user (also for the test discovery of CTest), on
# Debian's arm64 libraries (multiarch: libc6, libstdc++6 and zlib1g for
# arm64; scripts/cross-test.sh installs them).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# The cross C library lies under /usr/aarch64-linux-gnu; the target's
# libraries from Debian's multiarch packages (zlib1g-dev:arm64) under / in
# their aarch64-linux-gnu folders, which CMake picks for this processor.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Not -L /usr/aarch64-linux-gnu: the cross compiler's own C library there
# serves the link only. Its loader would take the multiarch C library from
# the loader cache, a build of another version, and a program hangs in its
# first thread.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
