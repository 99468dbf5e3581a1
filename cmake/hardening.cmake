# SPDX-License-Identifier: MIT
# The hardening Debian's own packages get (dpkg-buildflags with
# hardening=+all): the checked forms of the C library's buffer functions
# (they need optimisation), a stack protector, stack clash protection, a
# position-independent executable, and relocations resolved at start and then
# made read-only. On by default, so that the tests run the code the package
# ships; sanitizer builds leave it out, their own checks standing in for it.
# Every target that takes the project's build options gets it.
option(TONEGEN_HARDENING "build with the hardening flags of Debian's packages" ON)
if(TONEGEN_HARDENING AND TONEGEN_SANITIZE STREQUAL "")
  # A compiler that fortifies by itself takes this level, without a warning.
  set(optimised $<NOT:$<CONFIG:Debug>>)
  target_compile_options(tonegen_build_options INTERFACE
                         $<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>
                         -fstack-protector-strong -fstack-clash-protection -fPIE)
  target_link_options(tonegen_build_options INTERFACE -pie LINKER:-z,relro LINKER:-z,now)
endif()
