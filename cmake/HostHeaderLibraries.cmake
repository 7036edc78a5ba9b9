# The header-only libraries of a cross build come from the build machine's packages (CLI11 and
# nlohmann-json are the same source on every platform). Only their own folders are put on the
# include path, never the build machine's /usr/include, whose C library headers would shadow the
# target's.
set(QS_HOST_INCLUDE "/usr/include" CACHE PATH "Where the build machine keeps CLI11's and nlohmann-json's headers")
set(qs_host_headers "${CMAKE_BINARY_DIR}/host-headers")
foreach(folder CLI nlohmann)
  if(NOT EXISTS "${QS_HOST_INCLUDE}/${folder}")
    message(FATAL_ERROR "${QS_HOST_INCLUDE}/${folder} is missing: install libcli11-dev and nlohmann-json3-dev")
  endif()
  if(NOT EXISTS "${qs_host_headers}/${folder}")
    file(MAKE_DIRECTORY "${qs_host_headers}")
    file(CREATE_LINK "${QS_HOST_INCLUDE}/${folder}" "${qs_host_headers}/${folder}" SYMBOLIC)
  endif()
endforeach()

add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${qs_host_headers}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${qs_host_headers}")
