cmake_minimum_required(VERSION 3.25)

# Fails where a source of the two programs under SOURCE declares a thread_local object. Under
# mingw-w64 the destructor of a thread's object runs from winpthreads' clean-up of that thread,
# which wine and Windows may run after the C++ runtime has let go of what the object refers to:
# zorq-results crashed that way over a few hundred results. The programs keep no state per thread.

set(faults)
foreach(folder analysis assessment cipher platform program results ui)
  foreach(ext cpp h)
    file(GLOB_RECURSE sources RELATIVE "${SOURCE}" "${SOURCE}/${folder}/*.${ext}")
    foreach(source IN LISTS sources)
      file(STRINGS "${SOURCE}/${source}" lines REGEX "thread_local")
      foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        list(APPEND faults "${source}: ${line}")
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "thread_local in the programs' sources:\n  ${text}")
endif()
