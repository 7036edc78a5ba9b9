# The Windows download: quillstone-<version>-windows-x64.zip, made by "cpack" in the build folder.
# It holds both programs (each one .exe with nothing beside it, stripped), the README, and the
# notices and licences of everything linked into them.

set(QS_SOURCE_ADDRESS "https://wrenfold.example/quillstone" CACHE STRING
    "Where the download's notice says the program's source is")

# The licence texts, taken from the packages of this machine whose sources the Windows SDK was made
# from (the same versions).
set(qs_licences
  "LGPL-3.txt=/usr/share/common-licenses/LGPL-3"
  "GPL-3.txt=/usr/share/common-licenses/GPL-3"
  "Qt.txt=/usr/share/doc/libqt6core6/copyright"
  "FreeType.txt=/usr/share/doc/libfreetype6/copyright"
  "libpng.txt=/usr/share/doc/libpng16-16/copyright"
  "zlib.txt=/usr/share/doc/zlib1g/copyright"
  "mingw-w64.txt=/usr/share/doc/mingw-w64-x86-64-dev/copyright"
  "gcc-runtime.txt=/usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright"
)
foreach(entry IN LISTS qs_licences)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 name)
  list(GET pair 1 from)
  if(NOT EXISTS "${from}")
    message(FATAL_ERROR "${from} is missing: scripts/windows-deps installs the packages that hold the licence texts")
  endif()
  configure_file("${from}" "${CMAKE_CURRENT_BINARY_DIR}/licences/${name}" COPYONLY)
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/NOTICE.txt.in ${CMAKE_CURRENT_BINARY_DIR}/NOTICE.txt @ONLY NEWLINE_STYLE CRLF)

install(FILES ${CMAKE_CURRENT_BINARY_DIR}/NOTICE.txt ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/licences DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quillstone)
set(CPACK_PACKAGE_VENDOR Wrenfold)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "quillstone-${PROJECT_VERSION}-windows-x64")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/download)
include(CPack)
