# Builds the manual page from its roff source and the program's own --help text, so that the usage
# is written in one place (the program). Run as: cmake -DPROGRAM=... -DSOURCE=... -DOUTPUT=...
# -DVERSION=... -P manual_page.cmake. The page is written gzip-compressed when OUTPUT ends in .gz.

# The usage in UTF-8, whatever the locale of the build.
set(ENV{LC_ALL} C.UTF-8)
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE usage RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR usage STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()
string(REGEX REPLACE "\n$" "" usage "${usage}")
# Roff escapes: a backslash, a minus sign, and a control character at the start of a line.
string(REPLACE "\\" "\\e" usage "${usage}")
string(REPLACE "-" "\\-" usage "${usage}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" usage "${usage}")

file(READ ${SOURCE} page)
string(REPLACE "@USAGE@" "${usage}" page "${page}")
string(REPLACE "@PROJECT_VERSION@" "${VERSION}" page "${page}")

if(OUTPUT MATCHES "\\.gz$")
  string(REGEX REPLACE "\\.gz$" "" plain "${OUTPUT}")
  file(WRITE ${plain} "${page}")
  # -n: no name or time stamp in the header, so the same page gives the same bytes.
  execute_process(COMMAND gzip -9nf ${plain} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed (${status})")
  endif()
else()
  file(WRITE ${OUTPUT} "${page}")
endif()
