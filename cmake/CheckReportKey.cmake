# Script-mode check of the report-key conversion, for the build's own tests:
#   cmake -DKEY=<text> [-DEXPECTED_HEX=<hex>] -P CheckReportKey.cmake
# Prints "accepted" and fails unless the bytes equal EXPECTED_HEX (when given), or prints the
# reason the key is refused and fails. It never prints the key or its bytes.
include("${CMAKE_CURRENT_LIST_DIR}/ReportKey.cmake")
zorq_report_key_bytes("${KEY}" hex error)
if(NOT error STREQUAL "")
  message(FATAL_ERROR "refused: ${error}")
endif()
if(DEFINED EXPECTED_HEX AND NOT hex STREQUAL EXPECTED_HEX)
  message(FATAL_ERROR "accepted, but the bytes differ from the expected ones")
endif()
message(STATUS "accepted")
