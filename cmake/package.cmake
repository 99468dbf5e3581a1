# SPDX-License-Identifier: MIT
# The Debian package: `cmake --build <build> --target package` makes
# tonegen_<version>_<arch>.deb from what `cmake --install` installs, under
# /usr, with the program stripped and the dependencies that dpkg-shlibdeps
# reads off the binary.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tonegen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${TONEGEN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TONEGEN_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The measurement's pictures need PLplot's cairo driver, which PLplot loads
# at run time: dpkg-shlibdeps cannot see it. CPack adds the libraries it
# reads off the binary to this.
set(CPACK_DEBIAN_PACKAGE_DEPENDS plplot-driver-cairo)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "exact test tones for sound cards, DACs and speakers")
# CPack puts the summary before this text as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "tonegen plays one continuous test signal - a sine, square, triangle or
sawtooth wave at any whole-number frequency and at a level in whole decibels
below full scale - through ALSA, which also reaches PipeWire and
PulseAudio. The sample format is chosen on the command line: 8, 16, 24 or 32
bits, mono or stereo, 1000 to 768000 frames per second, and the output must
take it exactly, without conversion. Each of the first two channels can be
muted or inverted on its own.
.
It can also record exactly the samples it plays into a WAV file, check that
a path is bit-perfect, and measure a loop's frequency response, noise,
dynamic range, THD+N, intermodulation, crosstalk and jitter. It is meant
for testing DACs, amplifiers, speakers, cables and polarity, for identifying
channels, calibrating levels and making reference files.")
include(CPack)
