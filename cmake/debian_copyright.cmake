# SPDX-License-Identifier: MIT
# cmake -DLICENSE=<LICENSE> -DOUTPUT=<file> -P debian_copyright.cmake
# Writes the copyright file in Debian's machine-readable format from LICENSE:
# its copyright line, and its terms as the text of the Expat (MIT) license of
# tonegen's own code. The program links FFTW, whose license (GPL-2+) is then
# the package's as a whole: the header paragraph says so.
file(READ ${LICENSE} license)
if(NOT license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "${LICENSE}: no line \"Copyright (c) <year> <holders>\"")
endif()
set(holders "${CMAKE_MATCH_1}")
string(FIND "${license}" "Permission is hereby granted" start)
if(start LESS 0)
  message(FATAL_ERROR "${LICENSE}: not the text of the MIT license")
endif()
string(SUBSTRING "${license}" ${start} -1 terms)
string(STRIP "${terms}" terms)
# Continuation lines of a field start with a blank; an empty line is " .".
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")
file(WRITE ${OUTPUT} "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: tonegen
License: GPL-2+
 The program links the FFTW library (libfftw3-double3), which is free
 software under the GNU General Public License, version 2 or (at your
 option) any later version: the program as built in this package, with that
 library, is distributed under those terms. tonegen's own source code stays
 under the Expat license below.
 .
 On Debian systems, the complete text of the GNU General Public License
 version 2 is in /usr/share/common-licenses/GPL-2.

Files: *
Copyright: ${holders}
License: Expat
 ${terms}
")
