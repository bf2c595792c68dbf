# The report of a small folder in headless Chromium: loaded with no request beyond the file (the
# page's own policy refuses any, and the browser logs each refusal) and no console message, the
# ranking's eight rows in the order of the scale, the damaged file and the other roster named,
# a roster name with markup shown as text; screenshots of the first screen and of the pairs; the
# page printed to PDF on a sensible number of pages.
#
#   cmake -DPROGRAM=zorq-results -DMAKE_FOLDER=... -DWRITE_KEY=... -DCHROMIUM=... -DPDFINFO=...
#         -DWORK_DIR=... -P ReportInBrowser.cmake

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(COMMAND "${WRITE_KEY}" "${WORK_DIR}/report-key" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the key file was not written")
endif()
execute_process(COMMAND "${MAKE_FOLDER}" "${WORK_DIR}/station" 8 3 --problems
                OUTPUT_VARIABLE made OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the results were not stored")
endif()
string(REPLACE "\n" ";" made "${made}")
list(GET made 0 output)
list(GET made 1 damaged)
list(GET made 2 otherRoster)
list(GET made 3 copy)

set(page "${WORK_DIR}/report.html")
execute_process(COMMAND "${PROGRAM}" --key-file "${WORK_DIR}/report-key" report "${output}" -o "${page}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
# Two files are not read into the analysis: the exit status says so.
if(NOT status EQUAL 1 OR NOT EXISTS "${page}")
  message(FATAL_ERROR "zorq-results report: status ${status}\n${out}\n${err}")
endif()

# Chromium as the brief for a test has it: nothing of its own reaches out, a profile of its own.
set(sandbox)
execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
if(user STREQUAL "0")
  set(sandbox --no-sandbox)
endif()
set(run 0)
function(chromium result)
  math(EXPR next "${run} + 1")
  set(run ${next} PARENT_SCOPE)
  execute_process(
    COMMAND "${CHROMIUM}" --headless --disable-gpu --no-first-run --disable-background-networking
            --disable-component-update --disable-sync "--host-resolver-rules=MAP * ~NOTFOUND"
            "--user-data-dir=${WORK_DIR}/profile-${next}" ${sandbox} --enable-logging=stderr --v=0
            --hide-scrollbars --window-size=1280,900 ${ARGN}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 90)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "chromium ${ARGN}: status ${status}\n${errors}")
  endif()
  # Every message of the page (a refused request, a script error, a console line) is logged as
  # CONSOLE.
  string(REGEX MATCHALL "[^\n]*(CONSOLE|Content Security Policy|Refused to)[^\n]*" console "${errors}")
  if(console)
    message(FATAL_ERROR "the page logged:\n${console}")
  endif()
  set(${result} "${output}" PARENT_SCOPE)
endfunction()

chromium(dom --dump-dom "file://${page}")
# The ranking: eight rows, the scale falling from each to the next.
string(REGEX MATCH "<table class=\"ranking\">.*</table>" ranking "${dom}")
string(REGEX MATCHALL "<tr data-name=\"[^\"]*\" data-scale=\"[-0-9.e]*\"" rows "${ranking}")
# The names hold semicolons (as "&amp;"), which would split a CMake list: only the scales are kept.
string(REGEX MATCHALL "data-scale=\"[-0-9.e]*\"" rows "${rows}")
list(LENGTH rows count)
if(NOT count EQUAL 8)
  message(FATAL_ERROR "the ranking has ${count} rows, not 8")
endif()
set(previous "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE ".*data-scale=\"([^\"]*)\"" "\\1" scale "${row}")
  # data-scale is the scale negated: it rises down the table.
  if(NOT previous STREQUAL "" AND scale LESS previous)
    message(FATAL_ERROR "the ranking is not in the order of the scale: ${rows}")
  endif()
  set(previous "${scale}")
endforeach()
# The problems: the damaged file, the other roster and the copy, each with its reason.
foreach(file IN ITEMS "${damaged}" "${otherRoster}" "${copy}")
  string(FIND "${dom}" "<li>${file}: " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the problems do not name ${file}")
  endif()
endforeach()
string(FIND "${dom}" "<li>${otherRoster}: список лиц не тот" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the other roster is not named as such")
endif()
string(FIND "${dom}" "<li>${copy}: копия результата" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the copy is not named as such")
endif()
# A name with markup is text: escaped in the page, no element made of it.
string(FIND "${dom}" "&lt;script&gt;alert(1)&lt;/script&gt;" escaped)
string(FIND "${dom}" "<script>alert(1)" raw)
if(escaped EQUAL -1 OR NOT raw EQUAL -1)
  message(FATAL_ERROR "the name with markup is not shown as text")
endif()

chromium(ignored "--screenshot=${WORK_DIR}/first-screen.png" "file://${page}")
chromium(ignored --no-pdf-header-footer "--print-to-pdf=${WORK_DIR}/report.pdf" "file://${page}")
foreach(picture IN ITEMS first-screen.png report.pdf)
  if(NOT EXISTS "${WORK_DIR}/${picture}")
    message(FATAL_ERROR "chromium made no ${picture}")
  endif()
endforeach()
execute_process(COMMAND "${PDFINFO}" "${WORK_DIR}/report.pdf" OUTPUT_VARIABLE info RESULT_VARIABLE status)
string(REGEX MATCH "Pages: +([0-9]+)" ignored "${info}")
set(pages "${CMAKE_MATCH_1}")
string(REGEX MATCH "Page size: +([0-9.]+) x ([0-9.]+)" ignored "${info}")
# Eight persons and four experts: the heading and ranking, the pairs, the experts and how to read
# them, on A4 (595 x 842 points).
if(NOT status EQUAL 0 OR pages LESS 2 OR pages GREATER 8 OR NOT CMAKE_MATCH_1 MATCHES "^59[45]")
  message(FATAL_ERROR "the printed report: ${info}")
endif()
# The printed page that holds the pairs, as a picture of the matrix.
get_filename_component(poppler "${PDFINFO}" DIRECTORY)
foreach(number RANGE 1 ${pages})
  execute_process(COMMAND "${poppler}/pdftotext" -f ${number} -l ${number} "${WORK_DIR}/report.pdf" -
                  OUTPUT_VARIABLE text)
  string(FIND "${text}" "Доля экспертов" at)
  if(NOT at EQUAL -1)
    execute_process(COMMAND "${poppler}/pdftoppm" -f ${number} -l ${number} -singlefile -png -r 80
                            "${WORK_DIR}/report.pdf" "${WORK_DIR}/pairs" RESULT_VARIABLE status)
    break()
  endif()
endforeach()
if(NOT EXISTS "${WORK_DIR}/pairs.png")
  message(FATAL_ERROR "no printed page holds the pairs")
endif()
message(STATUS "report printed on ${pages} A4 pages; screenshots in ${WORK_DIR}")
