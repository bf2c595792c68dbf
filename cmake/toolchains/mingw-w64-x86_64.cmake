# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which
# Qt needs for std::thread). Used both to build the static Qt for Windows and to build the
# program against it; ZORQ_QT_WINDOWS_PREFIX (cache or environment) names that Qt.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZORQ_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZORQ_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORQ_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZORQ_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${ZORQ_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ZORQ_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT ZORQ_QT_WINDOWS_PREFIX AND DEFINED ENV{ZORQ_QT_WINDOWS_PREFIX})
  set(ZORQ_QT_WINDOWS_PREFIX "$ENV{ZORQ_QT_WINDOWS_PREFIX}")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${ZORQ_MINGW_TRIPLE})
if(ZORQ_QT_WINDOWS_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${ZORQ_QT_WINDOWS_PREFIX}")
  list(APPEND CMAKE_PREFIX_PATH "${ZORQ_QT_WINDOWS_PREFIX}")
endif()
# Programs run on the build machine; libraries, headers and packages come from the Windows side.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
