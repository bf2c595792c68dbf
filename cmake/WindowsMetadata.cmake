# The Windows programs' version resource and manifest (resources/windows/): the product, its
# version from project() and a description of each program, which Explorer shows in the file's
# properties, and the one manifest of both programs.

set(ZORQ_WINDOWS_RESOURCES "${CMAKE_CURRENT_LIST_DIR}/../resources/windows")
cmake_path(NORMAL_PATH ZORQ_WINDOWS_RESOURCES)

# Adds the version resource and the manifest to the Windows program `target`, described by the
# Russian text `description` (kept as the target's property ZORQ_WINDOWS_DESCRIPTION).
function(zorq_windows_metadata target description)
  if(description MATCHES "\"")
    message(FATAL_ERROR "The description of ${target} must not hold a double quote: ${description}")
  endif()
  # The version's parts as the resource's numbers: 2.01 is 2,1,0,0.
  string(REPLACE "." ";" parts "${PROJECT_VERSION}")
  set(numbers "")
  foreach(part IN LISTS parts)
    string(REGEX REPLACE "^0+([0-9])" "\\1" part "${part}")
    list(APPEND numbers "${part}")
  endforeach()
  list(LENGTH numbers count)
  while(count LESS 4)
    list(APPEND numbers 0)
    math(EXPR count "${count} + 1")
  endwhile()
  string(JOIN "," ZORQ_RC_VERSION_COMMAS ${numbers})
  set(ZORQ_RC_DESCRIPTION "${description}")
  get_target_property(ZORQ_RC_NAME ${target} OUTPUT_NAME)
  if(NOT ZORQ_RC_NAME)
    set(ZORQ_RC_NAME "${target}")
  endif()
  set(ZORQ_RC_FILE "${ZORQ_RC_NAME}.exe")
  set(ZORQ_RC_COMPANY "ZORQ.Pair team")
  set(ZORQ_RC_COPYRIGHT "© 2026 ZORQ.Pair team")
  set(ZORQ_RC_MANIFEST "${ZORQ_WINDOWS_RESOURCES}/program.manifest")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}-metadata.rc")
  configure_file("${ZORQ_WINDOWS_RESOURCES}/Metadata.rc.in" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
  set_target_properties(${target} PROPERTIES ZORQ_WINDOWS_DESCRIPTION "${description}")
  # windres does not see the manifest as a dependency of the script.
  set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${ZORQ_RC_MANIFEST}")
endfunction()
