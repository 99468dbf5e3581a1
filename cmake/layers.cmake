# SPDX-License-Identifier: MIT
# The program's layers, one static library per folder of src/. Each folder's
# headers are reachable only through its own include root, a folder of links
# in the build tree, so a target sees the headers of the layers it links and
# no others: an include across a forbidden edge fails the build.
#
#   control (the program, the command line)
#     -> measure (the measurement sequence, and its figures from captured samples)
#     -> loopback (the check signal and what a path did to it)
#     -> output (recording, playback, streaming)
#       -> synth (oscillator, encoder)
#         -> console (what the person is told), records (the shared records)
#           -> platform (the interfaces)
#   numeric (the Fourier transforms) is used by loopback and measure and
#   uses nothing of the program's.
#   platform/posix and platform/alsa implement the interfaces and see nothing
#   but them; platform/system puts them in place for a real process.

# Compiler warnings and, as a build option, the sanitizers: every target of
# the project links this.
add_library(tonegen_build_options INTERFACE)
target_compile_options(tonegen_build_options INTERFACE -Wall -Wextra)
set(TONEGEN_SANITIZE "" CACHE STRING "sanitizer build: address (with undefined) or thread")
if(TONEGEN_SANITIZE STREQUAL "address")
  target_compile_options(tonegen_build_options INTERFACE
                         -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(tonegen_build_options INTERFACE -fsanitize=address,undefined)
elseif(TONEGEN_SANITIZE STREQUAL "thread")
  target_compile_options(tonegen_build_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tonegen_build_options INTERFACE -fsanitize=thread)
elseif(NOT TONEGEN_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TONEGEN_SANITIZE is address, thread or empty, not \"${TONEGEN_SANITIZE}\"")
endif()

# Samples are computed with every step rounded to 64 bits and must be
# bit-exact: no fast-math, and no contraction of a multiply and an add into
# one step. For the synthesis code and whatever recomputes its values.
add_library(tonegen_exact_arithmetic INTERFACE)
target_compile_options(tonegen_exact_arithmetic INTERFACE -ffp-contract=off -fno-fast-math)

# tonegen_layer(<target> <folder under src/> [LINKS <targets>...]): a library of
# the folder's sources whose headers are included as "<folder>/<name>.h".
function(tonegen_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 LAYER "" "" "LINKS")
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${folder}/${name} SYMBOLIC)
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${LAYER_LINKS} PRIVATE tonegen_build_options)
endfunction()

tonegen_layer(tonegen_platform platform LINKS Threads::Threads)
tonegen_layer(tonegen_posix platform/posix LINKS tonegen_platform)
# 64-bit file offsets on 32-bit targets too (armhf): test.wav may pass 2 GiB.
target_compile_definitions(tonegen_posix PRIVATE _FILE_OFFSET_BITS=64)
tonegen_layer(tonegen_alsa platform/alsa LINKS tonegen_platform)
target_link_libraries(tonegen_alsa PRIVATE PkgConfig::ALSA)
# The ALSA mixer calls into the process model, which the POSIX services
# implement: ALSA's library comes first on the link line.
tonegen_layer(tonegen_system_platform platform/system)
target_link_libraries(tonegen_system_platform PRIVATE tonegen_alsa tonegen_posix)

tonegen_layer(tonegen_records records LINKS tonegen_platform)
tonegen_layer(tonegen_console console LINKS tonegen_records tonegen_platform)
tonegen_layer(tonegen_synth synth LINKS tonegen_records)
target_link_libraries(tonegen_synth PRIVATE tonegen_exact_arithmetic)
# The shapes' scalar loops each fit in two 32-byte fetch windows only when they
# start on a window: wherever the link put it, the sawtooth's ran 15 %
# slower where it straddled a third.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/synth/value_block.cpp PROPERTIES
                            COMPILE_OPTIONS -falign-loops=32)
tonegen_layer(tonegen_output output LINKS tonegen_synth tonegen_console tonegen_records tonegen_platform)
# The measurement's pictures.
target_link_libraries(tonegen_output PRIVATE PkgConfig::PLPLOT)
# Every transform, in double precision.
tonegen_layer(tonegen_numeric numeric)
target_link_libraries(tonegen_numeric PRIVATE PkgConfig::FFTW)
tonegen_layer(tonegen_loopback loopback LINKS tonegen_numeric tonegen_output tonegen_console tonegen_records tonegen_platform)
# The sequence's marker is the loopback check's signal.
tonegen_layer(tonegen_measure measure LINKS tonegen_numeric tonegen_loopback tonegen_synth tonegen_records tonegen_platform)
tonegen_layer(tonegen_control control LINKS tonegen_measure tonegen_loopback tonegen_output tonegen_console tonegen_records tonegen_platform)

# The one version, shown by --version (and used by the package); only the
# file that shows it is rebuilt when it changes.
configure_file(${PROJECT_SOURCE_DIR}/cmake/version.h.in ${PROJECT_BINARY_DIR}/generated/version.h @ONLY)
target_include_directories(tonegen_control PRIVATE ${PROJECT_BINARY_DIR}/generated)

add_executable(tonegen src/main.cpp)
target_link_libraries(tonegen PRIVATE tonegen_control tonegen_system_platform tonegen_build_options)
set_target_properties(tonegen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
