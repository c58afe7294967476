# orolift_program(TARGET name): the one line that makes an executable one of OROLIFT's programs.
#
# The program is built at the top of the build folder, beside every other program, as they lie
# once installed (the batch finds the converter and the tile maker beside itself). The install
# section (cmake/OroliftInstall.cmake, at the end of the top CMakeLists.txt) then installs it
# into bin/ with its manual page, made from NAME.1.scd beside the program's CMakeLists.txt or in
# doc/, and its bash completion, made from the options of that page; and the tests check the
# page against the program's --help and run the installed program. A Windows program also gets
# its version resource (cmake/version.rc.in): its name, the project's version, the licence.
include_guard(GLOBAL)

function(orolift_program)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET" "")
  if(NOT arg_TARGET OR arg_UNPARSED_ARGUMENTS OR NOT TARGET ${arg_TARGET})
    message(FATAL_ERROR "orolift_program(TARGET name) names an executable target: ${ARGV}")
  endif()
  set_target_properties(${arg_TARGET} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  set_property(GLOBAL APPEND PROPERTY OROLIFT_PROGRAMS ${arg_TARGET})
  set_property(GLOBAL PROPERTY OROLIFT_PROGRAM_FOLDER_${arg_TARGET} ${CMAKE_CURRENT_SOURCE_DIR})
  if(WIN32)
    # Four numbers: 1.0 is 1,0,0,0.
    string(REPLACE "." "," numbers "${PROJECT_VERSION}")
    string(REGEX MATCHALL "," commas "${numbers}")
    list(LENGTH commas count)
    while(count LESS 3)
      string(APPEND numbers ",0")
      math(EXPR count "${count} + 1")
    endwhile()
    set(OROLIFT_RC_NUMBERS ${numbers})
    set(OROLIFT_RC_PROGRAM ${arg_TARGET})
    set(rc ${PROJECT_BINARY_DIR}/generated/${arg_TARGET}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
    target_sources(${arg_TARGET} PRIVATE ${rc})
  endif()
endfunction()
