# Configures the project in WORK_DIR with the given OPTIONS, with the report key KEY or, without
# it, the development key, and runs cpack there: it must refuse, saying EXPECTED.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DOPTIONS=... [-DKEY=...] -DEXPECTED=... -P CpackRefuses.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
if(DEFINED KEY)
  set(ENV{ZORQ_REPORT_KEY} "${KEY}")
else()
  unset(ENV{ZORQ_REPORT_KEY})
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -DZORQ_BUILD_TESTS=OFF
                        -DZORQ_BUILD_BENCH=OFF ${OPTIONS}
                RESULT_VARIABLE configured OUTPUT_QUIET ERROR_VARIABLE configure_errors)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configure failed: ${configure_errors}")
endif()
execute_process(COMMAND cpack --config "${WORK_DIR}/CPackConfig.cmake" WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE packed OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE "${WORK_DIR}")
string(REGEX REPLACE "[ \n]+" " " output "${output}")
if(packed EQUAL 0)
  message(FATAL_ERROR "cpack made packages of this build: ${output}")
endif()
if(NOT output MATCHES "${EXPECTED}")
  message(FATAL_ERROR "cpack refused, but without saying '${EXPECTED}': ${output}")
endif()
message(STATUS "cpack refused: ${EXPECTED}")
