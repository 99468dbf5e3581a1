# SPDX-License-Identifier: MIT
# tonegen_optional_part(<switch> <package> <target> <what> <debian packages>)
# Decides whether a part that needs <package> is built, from the switch's
# value: AUTO builds it when find_package finds <package> with its imported
# <target> and otherwise says so in one line; ON requires the package; OFF
# leaves the part out. Sets <switch>_BUILT.
function(tonegen_optional_part switch package target what debian_packages)
  string(TOUPPER "${${switch}}" mode)
  if(mode STREQUAL "AUTO")
    find_package(${package} QUIET)
    if(TARGET ${target})
      set(built TRUE)
    else()
      set(built FALSE)
      message(NOTICE "tonegen: ${what} are not built: ${package} was not found "
                     "(Debian packages: ${debian_packages}; -D${switch}=ON to require it)")
    endif()
  elseif(${switch})
    find_package(${package} REQUIRED)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "${what} need ${target}, which ${package} does not provide "
                          "(Debian packages: ${debian_packages})")
    endif()
    set(built TRUE)
  else()
    set(built FALSE)
  endif()
  set(${switch}_BUILT ${built} PARENT_SCOPE)
endfunction()
