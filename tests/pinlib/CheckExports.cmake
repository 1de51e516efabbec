# cmake -DLIBRARY=<file> -P CheckExports.cmake
# The PIN library exports VerifyUserPin and nothing else, and needs no Qt.
execute_process(COMMAND nm -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX REPLACE "[0-9a-fA-F]+ [A-Za-z] " "" names "${symbols}")
string(STRIP "${names}" names)
if(NOT names STREQUAL "VerifyUserPin")
  message(FATAL_ERROR "exported besides or instead of VerifyUserPin:\n${symbols}")
endif()
execute_process(COMMAND readelf -d ${LIBRARY} OUTPUT_VARIABLE dynamic)
if(dynamic MATCHES "Qt")
  message(FATAL_ERROR "the PIN library needs Qt:\n${dynamic}")
endif()
