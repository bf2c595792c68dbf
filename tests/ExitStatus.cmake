# Runs PROGRAM with an unknown command and fails unless it exits with EXPECTED.
execute_process(COMMAND "${PROGRAM}" frobnicate RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL EXPECTED)
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECTED}: ${err}")
endif()
