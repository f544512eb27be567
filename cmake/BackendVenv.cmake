# The installed backend's virtual environment: made with PYTHON (which must see Pillow) unless
# VENV already holds one, and given the MCP server's launcher LAUNCHER in its bin/. Included by
# Install.cmake at install time; also runs on its own:
#   cmake -DVENV=<dir> -DPYTHON=<interpreter> -DLAUNCHER=<file> -P cmake/BackendVenv.cmake
foreach(variable VENV PYTHON LAUNCHER)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "BackendVenv.cmake needs ${variable}")
  endif()
endforeach()

if(NOT EXISTS "${VENV}/bin/python")
  message(STATUS "Creating the backend's virtual environment: ${VENV}")
  execute_process(COMMAND "${PYTHON}" -m venv --system-site-packages "${VENV}"
    RESULT_VARIABLE venv_result)
  if(NOT venv_result EQUAL 0)
    message(FATAL_ERROR "Could not create ${VENV} with ${PYTHON}")
  endif()
endif()
file(INSTALL "${LAUNCHER}" DESTINATION "${VENV}/bin"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)
