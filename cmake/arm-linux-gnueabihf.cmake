# SPDX-License-Identifier: MIT
# Cross build for 32-bit ARM (Debian armhf), tests under qemu-arm.
set(CROSS_TRIPLE arm-linux-gnueabihf)
set(CROSS_PROCESSOR arm)
set(CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
# GCC notes that it passes some arguments differently from GCC 6 and older;
# everything here is built by the one compiler.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
