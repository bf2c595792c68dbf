# Read by cpack for each package it makes: refuses a build that must not be shipped, and picks
# the layout of the package (packaging/CMakeLists.txt).

if(CPACK_ZORQ_DEVELOPMENT_KEY)
  message(FATAL_ERROR "This build has the development report key: reports enciphered with it can be "
                      "read by anyone who has the source, so it is not packaged. Build the packages with "
                      "the release key: ZORQ_REPORT_KEY='<16 characters>' make package")
endif()
if(CPACK_ZORQ_SANITIZE)
  message(FATAL_ERROR "This is a sanitizer build (ZORQ_SANITIZE), which is not packaged: make package "
                      "builds the packages in a Release build of their own.")
endif()
if(NOT CPACK_ZORQ_BUILD_TYPE STREQUAL "Release")
  message(FATAL_ERROR "This is a ${CPACK_ZORQ_BUILD_TYPE} build; only a Release build is packaged: "
                      "make package builds one of its own.")
endif()

# The workstations' packages hold the assessment program, the analyst's (CPACK_ZORQ_SIDE=analyst)
# zorq-results; each .deb the system layout, each archive the folder.
list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build_folder)
list(GET CPACK_INSTALL_CMAKE_PROJECTS 1 project)
if("${CPACK_ZORQ_SIDE}" STREQUAL "analyst")
  set(CPACK_PACKAGE_NAME "${CPACK_ZORQ_ANALYST_NAME}")
  set(CPACK_DEBIAN_PACKAGE_NAME "${CPACK_ZORQ_ANALYST_NAME}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_ZORQ_ANALYST_SUMMARY}")
  set(CPACK_PACKAGE_DESCRIPTION "${CPACK_ZORQ_ANALYST_DESCRIPTION}")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_ZORQ_ANALYST_FILE_NAME}")
  unset(CPACK_DEBIAN_PACKAGE_RECOMMENDS)
  set(system analyst-system)
  set(folder analyst)
elseif(NOT "${CPACK_ZORQ_SIDE}" STREQUAL "" AND NOT "${CPACK_ZORQ_SIDE}" STREQUAL "workstation")
  message(FATAL_ERROR "CPACK_ZORQ_SIDE is workstation (the default) or analyst, not ${CPACK_ZORQ_SIDE}")
else()
  set(system system)
  set(folder portable)
endif()
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${build_folder};${project};${system};/")
else()
  set(CPACK_INSTALL_CMAKE_PROJECTS "${build_folder};${project};${folder};/")
endif()
