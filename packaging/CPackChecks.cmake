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

# The .deb holds the system layout, the archive the portable folder.
list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build_folder)
list(GET CPACK_INSTALL_CMAKE_PROJECTS 1 project)
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS "${build_folder};${project};system;/")
else()
  set(CPACK_INSTALL_CMAKE_PROJECTS "${build_folder};${project};portable;/")
endif()
