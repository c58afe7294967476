# Makes a manual page from its scdoc source, at the build:
#   cmake -DSCDOC=scdoc -DPAGE=doc/orolift.1.scd -DOUT=orolift.1 -DVERSION=1.0 -P man_page.cmake
# The page's @VERSION@ becomes the project's version, and its date is that of its source, so
# that the same source gives the same page.
cmake_minimum_required(VERSION 3.20)
file(READ ${PAGE} text)
string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
get_filename_component(name ${OUT} NAME)
set(scratch ${OUT}.scd)
file(WRITE ${scratch} "${text}")
file(TIMESTAMP ${PAGE} date "%s" UTC)
set(ENV{SOURCE_DATE_EPOCH} ${date})
execute_process(COMMAND ${SCDOC} INPUT_FILE ${scratch} OUTPUT_FILE ${OUT}.new
                ERROR_VARIABLE error RESULT_VARIABLE status)
file(REMOVE ${scratch})
if(NOT status EQUAL 0)
  file(REMOVE ${OUT}.new)
  message(FATAL_ERROR "${PAGE}: scdoc could not make ${name}: ${error}")
endif()
file(RENAME ${OUT}.new ${OUT})
