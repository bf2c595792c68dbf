# The report key is a build setting: UTF-8 text that must encode to exactly 16 Windows-1251
# bytes, given in the environment variable ZORQ_REPORT_KEY when CMake configures. The key never
# stays in the cache: the cache keeps only whether a key of the builder's own was set and a
# salted digest that tells when it changes. Its bytes go, masked, into a generated source file
# and are never printed, so neither the configure output nor a verbose build log shows the key.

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
  # The text passes through a folder that only the builder may enter, and is removed at once.
  string(RANDOM LENGTH 12 tag)
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/.zorq-key-${tag}")
  file(MAKE_DIRECTORY "${folder}")
  file(CHMOD "${folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(work "${folder}/key")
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
  file(REMOVE_RECURSE "${folder}")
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

# The salted digest of a key's bytes that a build tree keeps in its cache as "SALT:DIGEST", to
# tell whether a key is the one it was configured with without keeping the key.
function(zorq_report_key_digest salt key_hex out_digest)
  string(SHA256 digest "${salt}${key_hex}")
  set(${out_digest} "${salt}:${digest}" PARENT_SCOPE)
endfunction()

# C statements that store `key_hex` XOR a mask drawn now into the array `masked` and the mask
# into the array `mask`, a byte at a time. No mask byte is zero, so no byte of the key stands
# in the clear.
function(zorq_mask_report_key key_hex out_statements)
  set(statements "")
  foreach(offset RANGE 0 30 2)
    math(EXPR k "${offset} / 2")
    string(SUBSTRING "${key_hex}" ${offset} 2 key_byte)
    set(mask_byte "00")
    while(mask_byte STREQUAL "00")
      string(RANDOM LENGTH 2 ALPHABET "0123456789abcdef" mask_byte)
    endwhile()
    math(EXPR masked_byte "0x${key_byte} ^ 0x${mask_byte}" OUTPUT_FORMAT HEXADECIMAL)
    string(APPEND statements "  masked[${k}] = ${masked_byte};\n  mask[${k}] = 0x${mask_byte};\n")
  endforeach()
  set(${out_statements} "${statements}" PARENT_SCOPE)
endfunction()

# Project mode: take the key from the environment, check it and generate the key's source file.
#
# Configuring again without the environment variable keeps the key this build tree was
# configured with (its generated file), as every other setting of a build tree stays; only a
# tree that never had a key of its own uses the development default. A kept key whose
# generated file is gone stops configure.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(ZORQ_REPORT_KEY_SOURCE "${CMAKE_BINARY_DIR}/generated/ReportKey.cpp")
  set(key_help "Configure with the environment variable ZORQ_REPORT_KEY set to the 16 characters of the key")

  # A key given with -D, or left in the cache by an earlier build, is taken and at once removed
  # from the cache, before anything can stop configure and have the cache written.
  unset(key_text)
  if(DEFINED CACHE{ZORQ_REPORT_KEY})
    set(key_text "$CACHE{ZORQ_REPORT_KEY}")
    unset(ZORQ_REPORT_KEY CACHE)
  endif()
  if(DEFINED ENV{ZORQ_REPORT_KEY})
    set(key_text "$ENV{ZORQ_REPORT_KEY}")
  endif()

  if(NOT DEFINED key_text AND ZORQ_REPORT_KEY_SET)
    if(NOT EXISTS "${ZORQ_REPORT_KEY_SOURCE}")
      message(FATAL_ERROR "ZORQ_REPORT_KEY is not set, and the key this build tree was configured with is gone "
                          "(${ZORQ_REPORT_KEY_SOURCE} is missing). ${key_help}.")
    endif()
    message(STATUS "ZORQ_REPORT_KEY is not set: keeping the report key this build tree was configured with")
    set(ZORQ_REPORT_KEY_IS_DEFAULT FALSE)
  else()
    if(NOT DEFINED key_text)
      set(key_text "${ZORQ_REPORT_KEY_DEVELOPMENT_DEFAULT}")
    endif()
    if(key_text STREQUAL ZORQ_REPORT_KEY_DEVELOPMENT_DEFAULT)
      set(ZORQ_REPORT_KEY_IS_DEFAULT TRUE)
    else()
      set(ZORQ_REPORT_KEY_IS_DEFAULT FALSE)
    endif()
    zorq_report_key_bytes("${key_text}" key_hex key_error)
    unset(key_text)
    if(NOT key_error STREQUAL "")
      message(FATAL_ERROR "ZORQ_REPORT_KEY is not usable: ${key_error}. ${key_help}.")
    endif()

    # The same key as last time leaves the generated file, and so the build, as it is.
    string(REGEX MATCH "^[0-9a-f]+" salt "${ZORQ_REPORT_KEY_DIGEST}")
    if(salt STREQUAL "")
      string(RANDOM LENGTH 32 ALPHABET "0123456789abcdef" salt)
    endif()
    zorq_report_key_digest("${salt}" "${key_hex}" digest)
    if(NOT digest STREQUAL ZORQ_REPORT_KEY_DIGEST OR NOT EXISTS "${ZORQ_REPORT_KEY_SOURCE}")
      zorq_mask_report_key("${key_hex}" ZORQ_REPORT_KEY_STORES)
      configure_file("${CMAKE_CURRENT_LIST_DIR}/../cipher/ReportKey.cpp.in" "${ZORQ_REPORT_KEY_SOURCE}" @ONLY
                     FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
      unset(ZORQ_REPORT_KEY_STORES)
    endif()
    unset(key_hex)
    set(ZORQ_REPORT_KEY_DIGEST "${digest}" CACHE INTERNAL "Salted digest of the report key, to tell when it changes")
    if(ZORQ_REPORT_KEY_IS_DEFAULT)
      set(ZORQ_REPORT_KEY_SET FALSE CACHE INTERNAL "Whether this build tree was configured with a report key of its own")
    else()
      set(ZORQ_REPORT_KEY_SET TRUE CACHE INTERNAL "Whether this build tree was configured with a report key of its own")
    endif()
  endif()

  if(ZORQ_REPORT_KEY_IS_DEFAULT)
    message(WARNING "ZORQ_REPORT_KEY is the development default. Reports enciphered by this build "
                    "can be read by anyone who has the source; a release build must set its own key "
                    "in the environment variable ZORQ_REPORT_KEY.")
  endif()
endif()
