# SPDX-License-Identifier: MIT
# Cross build for 64-bit ARM (Debian arm64), tests under qemu-aarch64.
set(CROSS_TRIPLE aarch64-linux-gnu)
set(CROSS_PROCESSOR aarch64)
set(CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
