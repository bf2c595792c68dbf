cmake_minimum_required(VERSION 3.25)

# Fails where an include runs against the layers of the source tree SOURCE: the core
# (assessment/, cipher/, analysis/) includes nothing of platform/; platform/ includes nothing of
# the core but its ports (assessment/ports/), nor of the windows or the programs; the windows
# (ui/) include nothing of cipher/, whose key and cipher the program hands them. Includes are
# bare names, found through the libraries' include folders, so a name is placed by the folder
# whose headers bear it.

# The header names under the folders `folders` of SOURCE, in `out`.
function(header_names out)
  set(names)
  foreach(folder IN LISTS ARGN)
    file(GLOB_RECURSE headers RELATIVE "${SOURCE}" "${SOURCE}/${folder}/*.h")
    foreach(header IN LISTS headers)
      get_filename_component(name "${header}" NAME)
      list(APPEND names "${name}")
    endforeach()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

set(faults)
# Every include of a source under `from` that names a header of `forbidden`, added to faults.
function(forbid from forbidden)
  foreach(ext cpp h in)
    file(GLOB_RECURSE sources RELATIVE "${SOURCE}" "${SOURCE}/${from}/*.${ext}")
    foreach(source IN LISTS sources)
      file(STRINGS "${SOURCE}/${source}" includes REGEX "^#include \"[^\"]+\"")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" name "${line}")
        if(name IN_LIST forbidden)
          list(APPEND faults "${source} includes ${name}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(faults ${faults} PARENT_SCOPE)
endfunction()

header_names(platform_headers platform)
header_names(ports assessment/ports)
header_names(above_platform assessment analysis cipher ui program results)
list(REMOVE_ITEM above_platform ${ports})
header_names(cipher_headers cipher)

forbid(assessment "${platform_headers}")
forbid(cipher "${platform_headers}")
forbid(analysis "${platform_headers}")
forbid(platform "${above_platform}")
forbid(ui "${cipher_headers}")

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes against the layers:\n  ${text}")
endif()
