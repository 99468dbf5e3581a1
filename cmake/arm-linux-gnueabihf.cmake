# SPDX-License-Identifier: MIT
# Cross build for arm-linux-gnueabihf: Debian's g++-arm-linux-gnueabihf, and ALSA and
# GoogleTest as armhf packages (multiarch). Tests run under qemu-arm with the
# cross toolchain's loader and C library: the multiarch C library with that
# loader hangs in pthread_create.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf -E LD_LIBRARY_PATH=/usr/arm-linux-gnueabihf/lib)
