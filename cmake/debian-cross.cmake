# SPDX-License-Identifier: MIT
# Shared by the cross toolchain files, which set CROSS_TRIPLE, CROSS_PROCESSOR
# and CROSS_QEMU: Debian's g++-<triple>, ALSA and GoogleTest as multiarch
# packages of the target, and tests run under qemu with the cross toolchain's
# loader and C library (the multiarch C library with that loader hangs in
# pthread_create).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${CROSS_PROCESSOR})
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${CROSS_TRIPLE})
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CROSS_QEMU} -L /usr/${CROSS_TRIPLE} -E LD_LIBRARY_PATH=/usr/${CROSS_TRIPLE}/lib)
