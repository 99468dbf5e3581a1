# SPDX-License-Identifier: MIT
# Cross build for aarch64-linux-gnu: Debian's g++-aarch64-linux-gnu, and ALSA and
# GoogleTest as arm64 packages (multiarch). Tests run under qemu-aarch64 with the
# cross toolchain's loader and C library: the multiarch C library with that
# loader hangs in pthread_create.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)
