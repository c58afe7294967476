# Installing OROLIFT as a command-line tool is installed, and its packages: every program that
# orolift_program() named goes into bin/, with its manual page into share/man/man1/ and its bash
# completion into share/bash-completion/completions/; the README, the licence, the notices of
# the libraries and the example into share/doc/orolift/. CPack makes a Debian package of the
# same tree (installed under /usr) and a .tar.gz for other systems:
#   cmake --install build [--prefix PREFIX]      cpack -G DEB (in the build folder)
include_guard(GLOBAL)
if(NOT CMAKE_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR)
  return()  # built inside another project (the fuzz targets): nothing to install
endif()
include(GNUInstallDirs)

get_property(OROLIFT_PROGRAMS GLOBAL PROPERTY OROLIFT_PROGRAMS)

# Installed programs without their debug information, which names the source folder (the
# build folder is named nowhere: see -ffile-prefix-map); the build's own programs keep it.
option(OROLIFT_INSTALL_STRIP "Strip the installed programs of their debug information" ON)
if(OROLIFT_INSTALL_STRIP)
  install(CODE "set(CMAKE_INSTALL_DO_STRIP ON)")
endif()
install(TARGETS ${OROLIFT_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES README.md LICENSE doc/NOTICES DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README's pages beside it, where its links find them.
install(FILES doc/grid.md doc/windows.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc)
install(FILES example/LAKES.LWM example/answers example/LAKES.svg
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/example)

if(WIN32)
  return()  # a Windows program: no manual pages, completions or Debian package
endif()

# The manual pages, from their scdoc sources (NAME.1.scd beside the program or in doc/), and
# the bash completions made from the options of those sources.
find_program(OROLIFT_SCDOC scdoc)
if(NOT OROLIFT_SCDOC)
  message(STATUS "the manual pages are not made: scdoc is missing (Debian package scdoc)")
endif()
set(made "")
set(OROLIFT_PAGES "")  # program=page, for the tests
foreach(program IN LISTS OROLIFT_PROGRAMS)
  get_property(folder GLOBAL PROPERTY OROLIFT_PROGRAM_FOLDER_${program})
  set(source "")
  foreach(candidate ${folder}/${program}.1.scd ${PROJECT_SOURCE_DIR}/doc/${program}.1.scd)
    if(NOT source AND EXISTS ${candidate})
      set(source ${candidate})
    endif()
  endforeach()
  if(NOT source)
    message(AUTHOR_WARNING "${program} has no manual page: write doc/${program}.1.scd")
    continue()
  endif()

  set(completion ${PROJECT_BINARY_DIR}/completions/${program})
  add_custom_command(OUTPUT ${completion}
    COMMAND ${CMAKE_COMMAND} -DPAGE=${source} -DPROGRAM=${program} -DOUT=${completion}
            -P ${PROJECT_SOURCE_DIR}/cmake/completion.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/completion.cmake
    COMMENT "the bash completion of ${program}" VERBATIM)
  install(FILES ${completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  list(APPEND made ${completion})

  if(OROLIFT_SCDOC)
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -DSCDOC=${OROLIFT_SCDOC} -DPAGE=${source} -DOUT=${page}
              -DVERSION=${PROJECT_VERSION} -P ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
      DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
      COMMENT "the manual page of ${program}" VERBATIM)
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    list(APPEND made ${page})
    list(APPEND OROLIFT_PAGES ${program}=${page})
  endif()
endforeach()
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/completions ${PROJECT_BINARY_DIR}/man)
add_custom_target(orolift_pages ALL DEPENDS ${made})

# The Debian package and the archive, from the same install rules.
set(OROLIFT_PACKAGE_CONTACT "The OROLIFT developers <orolift@example.org>" CACHE STRING
    "The maintainer of the packages, as Name <address>")
set(CPACK_PACKAGE_NAME orolift)
set(CPACK_PACKAGE_VENDOR "the OROLIFT developers")
set(CPACK_PACKAGE_CONTACT "${OROLIFT_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "heights from elevation tiles for the polygons of land/water-mask scenery sources")
set(CPACK_PACKAGE_DESCRIPTION
    "OROLIFT is a console converter for scenery designers: it reads a land/water-mask
scenery source of 2-D polygons in the LWM2 macro form, gives every point a height
sampled from one-degree SRTM-3 elevation tiles and writes the source again in the
3-D LWM3 form. Beside the converter orolift: orolift-tiles makes the tiles from
today's elevation data (SRTM, NASADEM, Copernicus DEM), orolift-batch converts
many sources at once, orolift-view draws a converted file over its terrain as
an SVG or PNG picture, orolift-check tells what the converter will make of a file
before it is converted, orolift-locate says where a place lies on the grid of
cells, areas and points, orolift-import makes sources from the polygons of GIS
vector data and orolift-export writes the converter's files as GIS layers.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME "orolift-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
# Debian: orolift_1.0_amd64.deb, installed under /usr (CPack's default for DEB; the archive
# holds the tree from bin/ down), its library dependencies worked out by dpkg-shlibdeps.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gdal-bin")
include(CPack)

# The tests of the installed programs: each page against its program's --help, and every
# program run from a scratch installation with nothing of the build in reach.
if(OROLIFT_TESTS)
  find_package(Python3 COMPONENTS Interpreter QUIET)
  find_program(OROLIFT_MAN man)
  if(NOT OROLIFT_MAN)
    message(STATUS "the manual pages are not checked: man is missing (Debian package man-db)")
  endif()
  foreach(program IN LISTS OROLIFT_PROGRAMS)
    if(NOT "${OROLIFT_PAGES}" MATCHES "(^|;)${program}=")
      add_test(NAME install.page_${program}
               COMMAND ${CMAKE_COMMAND} -E echo "${program} has no manual page: write doc/${program}.1.scd")
      set_tests_properties(install.page_${program} PROPERTIES WILL_FAIL ON)
    endif()
  endforeach()
  if(Python3_FOUND AND OROLIFT_SCDOC)
    foreach(entry IN LISTS OROLIFT_PAGES)
      string(REPLACE "=" ";" entry ${entry})
      list(GET entry 0 program)
      list(GET entry 1 page)
      add_test(NAME install.page_${program}
               COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tests/install/check_page.py
                       $<TARGET_FILE:${program}> ${page} "${OROLIFT_MAN}")
      set_tests_properties(install.page_${program} PROPERTIES LABELS install)
    endforeach()
  endif()
  string(REPLACE ";" "," programs "${OROLIFT_PROGRAMS}")
  add_test(NAME install.end_to_end
           COMMAND ${PROJECT_SOURCE_DIR}/tests/install/installed.sh ${PROJECT_BINARY_DIR}
                   ${PROJECT_VERSION} ${programs} ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND}
                   $<BOOL:${OROLIFT_SANITIZE}>)
  set_tests_properties(install.end_to_end PROPERTIES LABELS install)
endif()
