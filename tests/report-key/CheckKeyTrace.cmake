# Checks of the report key in a real build tree, for the build's own tests:
#   cmake -DSOURCE_DIR=<project> -DWORK_DIR=<scratch folder> -DMODE=<mode>
#         [-DCXX=<compiler>] [-DBUILD_TYPE=<type>] -P CheckKeyTrace.cmake
# MODE trace: builds the key with a known key from the environment and fails if its bytes, as
# Windows-1251 or as UTF-8, stand anywhere in the build tree (the cache, the generated source,
# objects, the program), in `strings -a` of the program or in its symbol table, or if the key's
# unit carries debug information or a data symbol.
# MODE reconfigure: configures again with and without the key and checks what is kept.
cmake_minimum_required(VERSION 3.25)
include("${SOURCE_DIR}/cmake/ReportKey.cmake")

set(key "Тест-Leak#42Ключ")
set(other_key "Другой-Key#2027!")
set(latin_part "-Leak#42")  # the longest run that `strings` would show of a plain key
zorq_report_key_bytes("${key}" key_cp1251 error)
if(NOT error STREQUAL "")
  message(FATAL_ERROR "the test key is refused: ${error}")
endif()
string(HEX "${key}" key_utf8)
string(HEX "${latin_part}" latin_hex)
string(HEX "${other_key}" other_utf8)
zorq_report_key_bytes("${other_key}" other_cp1251 error)

function(fail what)
  message(FATAL_ERROR "${what}")
endfunction()

# True when the bytes `needle_hex` stand in the bytes `haystack_hex`, at a whole byte.
function(hex_contains haystack needle_hex out)
  set(from 0)
  set(${out} FALSE PARENT_SCOPE)
  while(TRUE)
    string(SUBSTRING "${haystack}" ${from} -1 rest)
    string(FIND "${rest}" "${needle_hex}" at)
    if(at EQUAL -1)
      return()
    endif()
    math(EXPR at "${from} + ${at}")
    math(EXPR odd "${at} % 2")
    if(odd EQUAL 0)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    math(EXPR from "${at} + 1")
  endwhile()
endfunction()

function(bytes_in_file file needle_hex out)
  file(READ "${file}" haystack HEX)
  hex_contains("${haystack}" "${needle_hex}" found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Fails when any of the key's forms stands in `file`, naming `what`.
function(expect_no_key file what)
  foreach(form key_cp1251 key_utf8 latin_hex)
    bytes_in_file("${file}" "${${form}}" found)
    if(found)
      fail("the report key (${form}) stands in ${what}: ${file}")
    endif()
  endforeach()
endfunction()

function(configure_tree tree out_rc out_output)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}/tests/report-key" -B "${tree}"
            "-DZORQ_SOURCE_DIR=${SOURCE_DIR}" "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}" ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE output)
  # Messages come wrapped at word boundaries: one space between words, whatever the wrap.
  string(REGEX REPLACE "[ \t\r\n]+" " " output "${output}")
  set(${out_rc} "${rc}" PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

if(NOT DEFINED CXX OR CXX STREQUAL "")
  set(CXX c++)
endif()
if(NOT DEFINED BUILD_TYPE OR BUILD_TYPE STREQUAL "")
  set(BUILD_TYPE RelWithDebInfo)
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
set(tree "${WORK_DIR}/build")
set(generated "${tree}/generated/ReportKey.cpp")

if(MODE STREQUAL "trace")
  set(ENV{ZORQ_REPORT_KEY} "${key}")
  configure_tree("${tree}" rc output)
  unset(ENV{ZORQ_REPORT_KEY})
  if(NOT rc EQUAL 0)
    fail("configure failed:\n${output}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${tree}" --target key_user
                  RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT rc EQUAL 0)
    fail("build failed:\n${output}")
  endif()
  set(program "${tree}/key_user")

  # The program holds the key: it recognises the key's bytes and refuses others.
  file(WRITE "${WORK_DIR}/right" "${key_cp1251}")
  file(WRITE "${WORK_DIR}/wrong" "${other_cp1251}")
  execute_process(COMMAND "${program}" INPUT_FILE "${WORK_DIR}/right" RESULT_VARIABLE right)
  execute_process(COMMAND "${program}" INPUT_FILE "${WORK_DIR}/wrong" RESULT_VARIABLE wrong)
  if(NOT right EQUAL 0 OR NOT wrong EQUAL 1)
    fail("the program does not hold the key it was configured with (right: ${right}, wrong: ${wrong})")
  endif()

  # Every file of the build tree, the cache and the generated source among them.
  expect_no_key("${tree}/CMakeCache.txt" "the cache")
  expect_no_key("${generated}" "the generated source")
  # Nor as a run of C values there ("0xd2, 0xe5, ..."), or as every second value of a run.
  file(READ "${generated}" source)
  string(REGEX MATCHALL "0x[0-9a-fA-F][0-9a-fA-F]?" values "${source}")
  set(all "")
  set(even "")
  set(odd "")
  set(position 0)
  foreach(value IN LISTS values)
    string(SUBSTRING "${value}" 2 -1 digits)
    string(LENGTH "${digits}" length)
    if(length EQUAL 1)
      set(digits "0${digits}")
    endif()
    string(TOLOWER "${digits}" digits)
    string(APPEND all "${digits}")
    math(EXPR parity "${position} % 2")
    if(parity EQUAL 0)
      string(APPEND even "${digits}")
    else()
      string(APPEND odd "${digits}")
    endif()
    math(EXPR position "${position} + 1")
  endforeach()
  foreach(run IN ITEMS all even odd)
    hex_contains("${${run}}" "${key_cp1251}" found)
    if(found)
      fail("the report key stands in the generated source as C values: ${generated}")
    endif()
  endforeach()
  file(GLOB_RECURSE files LIST_DIRECTORIES FALSE "${tree}/*")
  foreach(file IN LISTS files)
    expect_no_key("${file}" "the build tree")
  endforeach()

  # What the usual tools show of the program.
  foreach(tool "strings;-a" "nm;-a" "readelf;-s;--wide")
    list(GET tool 0 name)
    execute_process(COMMAND ${tool} "${program}" OUTPUT_FILE "${WORK_DIR}/${name}.txt" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      fail("${name} could not read ${program}")
    endif()
    expect_no_key("${WORK_DIR}/${name}.txt" "the output of ${tool}")
  endforeach()

  # The key's unit: no debug information, and no data symbol that could name its bytes.
  file(GLOB_RECURSE key_objects "${tree}/cipher/*ReportKey.cpp.o")
  if(NOT key_objects)
    fail("the object of the key's unit was not found")
  endif()
  execute_process(COMMAND readelf -S --wide ${key_objects} OUTPUT_VARIABLE sections)
  if(sections MATCHES "\\.debug_")
    fail("the key's unit carries debug information")
  endif()
  execute_process(COMMAND nm ${key_objects} OUTPUT_VARIABLE symbols)
  if(symbols MATCHES "[0-9a-f]+ [bBdDrRgGsSvV] ")
    fail("the key's unit has a data symbol:\n${symbols}")
  endif()
  message(STATUS "no trace of the key")

elseif(MODE STREQUAL "reconfigure")
  # A key from the environment: only that a key was set stays in the cache.
  set(ENV{ZORQ_REPORT_KEY} "${key}")
  configure_tree("${tree}" rc output)
  if(NOT rc EQUAL 0)
    fail("configure with the key failed:\n${output}")
  endif()
  file(SHA256 "${generated}" first)
  file(STRINGS "${tree}/CMakeCache.txt" set_line REGEX "^ZORQ_REPORT_KEY_SET:")
  if(NOT set_line STREQUAL "ZORQ_REPORT_KEY_SET:INTERNAL=TRUE")
    fail("the cache does not say that a key was set: '${set_line}'")
  endif()

  # The same key again leaves the generated file as it is, so nothing is rebuilt.
  configure_tree("${tree}" rc output)
  file(SHA256 "${generated}" again)
  if(NOT rc EQUAL 0 OR NOT again STREQUAL first)
    fail("configuring again with the same key changed the generated file")
  endif()

  # Without the variable the tree keeps its key, and says so; no development default.
  unset(ENV{ZORQ_REPORT_KEY})
  configure_tree("${tree}" rc output)
  file(SHA256 "${generated}" kept)
  if(NOT rc EQUAL 0 OR NOT kept STREQUAL first)
    fail("configuring again without ZORQ_REPORT_KEY did not keep the key:\n${output}")
  endif()
  if(NOT output MATCHES "keeping the report key this build tree was configured with" OR output MATCHES "development default")
    fail("configuring again without ZORQ_REPORT_KEY does not say that it keeps the key:\n${output}")
  endif()

  # A key given with -D is taken and does not stay in the cache.
  configure_tree("${tree}" rc output "-DZORQ_REPORT_KEY=${other_key}")
  file(SHA256 "${generated}" changed)
  if(NOT rc EQUAL 0 OR changed STREQUAL first)
    fail("a key given with -D was not taken:\n${output}")
  endif()
  file(STRINGS "${tree}/CMakeCache.txt" key_lines REGEX "^ZORQ_REPORT_KEY[:=]")
  bytes_in_file("${tree}/CMakeCache.txt" "${other_utf8}" in_cache)
  if(key_lines OR in_cache)
    fail("a key given with -D stays in the cache")
  endif()

  # A kept key whose generated file is gone stops configure with the reason.
  file(REMOVE "${generated}")
  configure_tree("${tree}" rc output)
  if(rc EQUAL 0 OR NOT output MATCHES "the key this build tree was configured with is gone")
    fail("configure without the key and without its generated file did not stop:\n${output}")
  endif()

  # A new tree without the variable takes the development default and warns.
  configure_tree("${WORK_DIR}/default" rc output)
  if(NOT rc EQUAL 0 OR NOT output MATCHES "ZORQ_REPORT_KEY is the development default")
    fail("a tree without a key does not warn of the development default:\n${output}")
  endif()
  message(STATUS "the key is kept, replaced and refused as it should be")

else()
  fail("MODE must be trace or reconfigure")
endif()
