# Every library the programs use beyond the standard library, found here and nowhere else.
#
# Each has OROLIFT_WITH_<NAME>: AUTO (the default) uses it when it is found and builds the
# programs or parts that need it without it otherwise; ON requires it, and the configure fails
# when it is missing (a packager gets the whole package or none); OFF does not look for it.
# OROLIFT_HAVE_<NAME> then says whether it is used. What is left out for a missing library is
# recorded with orolift_left_out and told in the summary at the end of the configure
# (orolift_summary), naming the Debian package that brings it.
#
#   LIBEDIT  line editing at the converter's prompts (libedit-dev)
#   CLI11    the companions' command lines (libcli11-dev): without it no companion is built
#   GDAL     rasters and vector data (libgdal-dev): orolift-tiles, -locate, -import, -export
#   GEOS     GEOS's C API, which orolift-import cuts with (libgeos-dev)
#   PNG      orolift-view's shaded relief, --tiles (libpng-dev)
#   RSVG     orolift-view's PNG pictures, -o NAME.png (librsvg2-dev)
include_guard(GLOBAL)

# orolift_left_out(WHAT REASON): WHAT (a program, or a part of one) is not built, for REASON.
function(orolift_left_out what reason)
  set_property(GLOBAL APPEND PROPERTY OROLIFT_LEFT_OUT "${what}: ${reason}")
endfunction()

# Sets `out` to why the library `name` is not used: "GDAL is missing (Debian package
# libgdal-dev)", or that OROLIFT_WITH_<name> turned it off.
function(orolift_why_not name package out)
  if(OROLIFT_WITH_${name} STREQUAL "OFF")
    set(${out} "OROLIFT_WITH_${name}=OFF" PARENT_SCOPE)
  else()
    set(${out} "${name} is missing (Debian package ${package})" PARENT_SCOPE)
  endif()
endfunction()

# Sets OROLIFT_HAVE_<name> from `found`, failing the configure when OROLIFT_WITH_<name> is ON
# and it was not found.
function(orolift_found name found package)
  if(found)
    set(OROLIFT_HAVE_${name} ON PARENT_SCOPE)
  else()
    set(OROLIFT_HAVE_${name} OFF PARENT_SCOPE)
    if(OROLIFT_WITH_${name} STREQUAL "ON")
      message(FATAL_ERROR "OROLIFT_WITH_${name}=ON, but ${name} is missing (Debian package ${package})")
    endif()
  endif()
endfunction()

foreach(name LIBEDIT CLI11 GDAL GEOS PNG RSVG)
  set(OROLIFT_WITH_${name} AUTO CACHE STRING "Use ${name}: AUTO (when found), ON (required) or OFF")
  set_property(CACHE OROLIFT_WITH_${name} PROPERTY STRINGS AUTO ON OFF)
  if(NOT OROLIFT_WITH_${name} MATCHES "^(AUTO|ON|OFF)$")
    message(FATAL_ERROR "OROLIFT_WITH_${name} is AUTO, ON or OFF, not ${OROLIFT_WITH_${name}}")
  endif()
endforeach()
# The older switch of line editing still turns it off.
if(DEFINED OROLIFT_LINE_EDITOR AND NOT OROLIFT_LINE_EDITOR)
  set(OROLIFT_WITH_LIBEDIT OFF)
endif()

# libedit (BSD licence), on systems whose console does not edit lines itself.
set(OROLIFT_HAVE_LIBEDIT OFF)
if(NOT WIN32 AND OROLIFT_WITH_LIBEDIT STREQUAL "OFF")
  orolift_left_out("line editing at the converter's prompts" "OROLIFT_WITH_LIBEDIT=OFF")
elseif(NOT WIN32)
  find_path(LIBEDIT_INCLUDE_DIR histedit.h)
  find_library(LIBEDIT_LIBRARY edit)
  set(libedit_found OFF)
  if(LIBEDIT_INCLUDE_DIR AND LIBEDIT_LIBRARY)
    set(libedit_found ON)
  endif()
  orolift_found(LIBEDIT "${libedit_found}" libedit-dev)
  if(NOT OROLIFT_HAVE_LIBEDIT)
    orolift_left_out("line editing at the converter's prompts"
                     "libedit is missing (Debian package libedit-dev); answers are read as plain lines")
  endif()
endif()

# CLI11, headers alone.
set(OROLIFT_HAVE_CLI11 OFF)
if(NOT OROLIFT_WITH_CLI11 STREQUAL "OFF")
  if(WIN32)
    # The same headers for every system: the machine's own, in a folder of their own, since
    # the machine's /usr/include must not join the cross compiler's.
    find_path(OROLIFT_CLI11_INCLUDE CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH
              NO_DEFAULT_PATH)
    if(OROLIFT_CLI11_INCLUDE)
      file(COPY ${OROLIFT_CLI11_INCLUDE}/CLI DESTINATION ${PROJECT_BINARY_DIR}/cli11)
      add_library(CLI11::CLI11 INTERFACE IMPORTED)
      set_target_properties(CLI11::CLI11 PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES ${PROJECT_BINARY_DIR}/cli11)
      set(CLI11_FOUND ON)
    endif()
  else()
    find_package(CLI11 CONFIG QUIET)
  endif()
  if(CLI11_FOUND)
    set(OROLIFT_HAVE_CLI11 ON)
  endif()
  orolift_found(CLI11 "${CLI11_FOUND}" libcli11-dev)
endif()

# GDAL, and GEOS's C API, which GDAL's GEOS support brings along.
set(OROLIFT_HAVE_GDAL OFF)
set(OROLIFT_HAVE_GEOS OFF)
if(OROLIFT_HAVE_CLI11 AND NOT OROLIFT_WITH_GDAL STREQUAL "OFF")
  if(WIN32)
    find_package(GDAL CONFIG QUIET)
  else()
    find_package(GDAL QUIET)
  endif()
  if(GDAL_FOUND)
    set(OROLIFT_HAVE_GDAL ON)
  endif()
  if(WIN32)
    orolift_found(GDAL "${GDAL_FOUND}"
                  "none: OROLIFT_WINDOWS_DEPS names the prefix that tools/windows_deps.sh builds")
  else()
    orolift_found(GDAL "${GDAL_FOUND}" libgdal-dev)
  endif()
endif()
if(OROLIFT_HAVE_GDAL AND NOT OROLIFT_WITH_GEOS STREQUAL "OFF")
  find_package(GEOS CONFIG QUIET)
  set(geos_found OFF)
  if(TARGET GEOS::geos_c)
    set(geos_found ON)
    set(OROLIFT_HAVE_GEOS ON)
  endif()
  orolift_found(GEOS "${geos_found}" libgeos-dev)
endif()

# libpng and librsvg for orolift-view. The Windows build renders no PNG: the machine's
# pkg-config would find its own librsvg, of Linux, and the companions' prefix has none.
set(OROLIFT_HAVE_PNG OFF)
set(OROLIFT_HAVE_RSVG OFF)
if(OROLIFT_HAVE_CLI11 AND NOT OROLIFT_WITH_PNG STREQUAL "OFF")
  find_package(PNG QUIET)
  if(PNG_FOUND)
    set(OROLIFT_HAVE_PNG ON)
  endif()
  orolift_found(PNG "${PNG_FOUND}" libpng-dev)
endif()
if(OROLIFT_HAVE_CLI11 AND NOT WIN32 AND NOT OROLIFT_WITH_RSVG STREQUAL "OFF")
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(RSVG QUIET IMPORTED_TARGET librsvg-2.0)
  endif()
  if(RSVG_FOUND)
    set(OROLIFT_HAVE_RSVG ON)
  endif()
  orolift_found(RSVG "${RSVG_FOUND}" librsvg2-dev)
endif()

# The summary at the end of the configure: every program built or left out, and why.
function(orolift_summary)
  get_property(programs GLOBAL PROPERTY OROLIFT_PROGRAMS)
  get_property(left_out GLOBAL PROPERTY OROLIFT_LEFT_OUT)
  set(used "")
  foreach(name LIBEDIT CLI11 GDAL GEOS PNG RSVG)
    if(OROLIFT_HAVE_${name})
      list(APPEND used ${name})
    endif()
  endforeach()
  list(JOIN used ", " used)
  list(JOIN programs " " built)
  message(STATUS "OROLIFT ${PROJECT_VERSION} for ${CMAKE_SYSTEM_NAME}")
  message(STATUS "  built: ${built}")
  foreach(line IN LISTS left_out)
    message(STATUS "  not built: ${line}")
  endforeach()
  if(used STREQUAL "")
    set(used "none")
  endif()
  message(STATUS "  libraries: ${used}")
  if(OROLIFT_TESTS)
    message(STATUS "  tests: on (ctest --test-dir ${PROJECT_BINARY_DIR})")
  else()
    message(STATUS "  tests: off")
  endif()
endfunction()
