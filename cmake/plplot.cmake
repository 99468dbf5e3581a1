# SPDX-License-Identifier: MIT
# PLplot, which draws the measurement's pictures, as PkgConfig::PLPLOT. Its
# Debian development package is not multiarch (one architecture's at a time
# on a machine), so a cross build takes the target's library from its runtime
# package (libplplot17:<arch>) and the headers, which are the same on every
# architecture, from the machine's own development package.
pkg_check_modules(PLPLOT IMPORTED_TARGET plplot)
if(NOT PLPLOT_FOUND AND CMAKE_CROSSCOMPILING)
  find_library(PLPLOT_LIBRARY NAMES libplplot.so.17 plplot REQUIRED)
  find_path(PLPLOT_INCLUDE_DIR plplot.h PATHS /usr/include/plplot NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  add_library(PkgConfig::PLPLOT INTERFACE IMPORTED)
  target_link_libraries(PkgConfig::PLPLOT INTERFACE ${PLPLOT_LIBRARY})
  target_include_directories(PkgConfig::PLPLOT INTERFACE ${PLPLOT_INCLUDE_DIR})
elseif(NOT PLPLOT_FOUND)
  message(FATAL_ERROR "PLplot is not found: install libplplot-dev (scripts/install-deps)")
endif()
