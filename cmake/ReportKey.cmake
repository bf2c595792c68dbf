# The report key is a build setting: UTF-8 text in the cache variable ZORQ_REPORT_KEY that must
# encode to exactly 16 Windows-1251 bytes. Its bytes are written into a generated source file and
# never printed, so neither the configure output nor a verbose build log shows the key.

set(ZORQ_REPORT_KEY_LENGTH 16)
# For development builds only; a release build sets its own key.
set(ZORQ_REPORT_KEY_DEVELOPMENT_DEFAULT "Пара-Key#2026ОК!")

# Converts UTF-8 `text` to Windows-1251. On success `out_hex` holds the bytes as lowercase hex
# digits and `out_error` is empty; otherwise `out_error` says what is wrong, without the text.
function(zorq_encode_cp1251 text out_hex out_error)
  set(${out_hex} "" PARENT_SCOPE)
  find_program(ZORQ_ICONV iconv)
  if(NOT ZORQ_ICONV)
    set(${out_error} "the iconv program is needed to convert the report key to Windows-1251 and was not found" PARENT_SCOPE)
    return()
  endif()
  string(RANDOM LENGTH 12 tag)
  set(work "${CMAKE_CURRENT_BINARY_DIR}/.zorq-key-${tag}")
  file(WRITE "${work}.in" "${text}")
  execute_process(
    COMMAND "${ZORQ_ICONV}" -f UTF-8 -t WINDOWS-1251
    INPUT_FILE "${work}.in"
    OUTPUT_FILE "${work}.out"
    ERROR_QUIET
    RESULT_VARIABLE rc)
  set(hex "")
  if(rc EQUAL 0)
    file(READ "${work}.out" hex HEX)
  endif()
  file(REMOVE "${work}.in" "${work}.out")
  if(NOT rc EQUAL 0)
    set(${out_error} "it holds a character that Windows-1251 cannot encode" PARENT_SCOPE)
    return()
  endif()
  set(${out_hex} "${hex}" PARENT_SCOPE)
  set(${out_error} "" PARENT_SCOPE)
endfunction()

# Checks that `text` is a usable report key. Sets `out_hex` to its 16 bytes in hex, or
# `out_error` to the reason it is refused.
function(zorq_report_key_bytes text out_hex out_error)
  zorq_encode_cp1251("${text}" hex error)
  if(error STREQUAL "")
    string(LENGTH "${hex}" digits)
    math(EXPR bytes "${digits} / 2")
    if(NOT bytes EQUAL ZORQ_REPORT_KEY_LENGTH)
      set(error "it encodes to ${bytes} Windows-1251 bytes, but the key must be exactly ${ZORQ_REPORT_KEY_LENGTH}")
      set(hex "")
    endif()
  endif()
  set(${out_hex} "${hex}" PARENT_SCOPE)
  set(${out_error} "${error}" PARENT_SCOPE)
endfunction()

# Project mode: check the setting and generate the key's source file.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(key_help "Report cipher key: UTF-8 text of exactly 16 Windows-1251 characters; must match the key of whoever deciphers the reports")
  # The environment variable of the same name wins, so that a key need not stand on a command
  # line that build tools echo.
  if(DEFINED ENV{ZORQ_REPORT_KEY})
    set(ZORQ_REPORT_KEY "$ENV{ZORQ_REPORT_KEY}" CACHE STRING "${key_help}" FORCE)
  else()
    set(ZORQ_REPORT_KEY "${ZORQ_REPORT_KEY_DEVELOPMENT_DEFAULT}" CACHE STRING "${key_help}")
  endif()
  mark_as_advanced(ZORQ_REPORT_KEY)

  zorq_report_key_bytes("${ZORQ_REPORT_KEY}" ZORQ_REPORT_KEY_HEX key_error)
  if(NOT key_error STREQUAL "")
    message(FATAL_ERROR "ZORQ_REPORT_KEY is not usable: ${key_error}. "
                        "Configure again with the environment variable ZORQ_REPORT_KEY (or -DZORQ_REPORT_KEY) set to 16 characters.")
  endif()
  if(ZORQ_REPORT_KEY STREQUAL ZORQ_REPORT_KEY_DEVELOPMENT_DEFAULT)
    message(WARNING "ZORQ_REPORT_KEY is the development default. Reports enciphered by this build "
                    "can be read by anyone who has the source; a release build must set its own key "
                    "in the environment variable ZORQ_REPORT_KEY (or with -DZORQ_REPORT_KEY).")
  endif()

  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " ZORQ_REPORT_KEY_INITIALIZER "${ZORQ_REPORT_KEY_HEX}")
  string(REGEX REPLACE ", $" "" ZORQ_REPORT_KEY_INITIALIZER "${ZORQ_REPORT_KEY_INITIALIZER}")
  set(ZORQ_REPORT_KEY_SOURCE "${CMAKE_BINARY_DIR}/generated/ReportKey.cpp")
  configure_file("${CMAKE_CURRENT_LIST_DIR}/../cipher/ReportKey.cpp.in" "${ZORQ_REPORT_KEY_SOURCE}" @ONLY)
  unset(ZORQ_REPORT_KEY_HEX)
  unset(ZORQ_REPORT_KEY_INITIALIZER)
endif()
