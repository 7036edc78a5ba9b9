# The Windows build: cross-compiled with mingw-w64 against the Windows SDK (static Qt, FreeType,
# libpng, zlib), every program one .exe with nothing beside it, the tests run under Wine, and a zip
# to download.

# Wine shows this machine's root as drive Z:; qs_wine_path gives a folder's Windows path there.
set(QS_WINE_DRIVE "Z:")
function(qs_wine_path out path)
  string(REPLACE "/" "\\" windows "${path}")
  set(${out} "${QS_WINE_DRIVE}${windows}" PARENT_SCOPE)
endfunction()

if(CMAKE_CROSSCOMPILING)
  find_program(QS_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  if(QS_WINE)
    set(QS_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
    set(QS_TEST_FONT_ROOT "/usr/share/fonts/truetype" CACHE PATH "The folder that holds the test fonts (DejaVu and Liberation)")
    qs_wine_path(dejavu "${QS_TEST_FONT_ROOT}/dejavu")
    qs_wine_path(liberation "${QS_TEST_FONT_ROOT}/liberation2")
    set(QS_WINE_FONT_DIRS "${dejavu}\;${liberation}")
    qs_wine_path(QS_WINE_TEST_FONTS "${QS_TEST_FONT_ROOT}")
    set(QS_WINE_QT_FONTDIR "${dejavu}")
    configure_file(${CMAKE_CURRENT_LIST_DIR}/WineRun.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    # Every executable made from here on runs through it (tests, test discovery), and sees this
    # machine's folders on Wine's drive.
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
    set(QS_TEST_DRIVE "${QS_WINE_DRIVE}")
  endif()
endif()

# GCC 12 warns of overlapping copies inside std::string's own operator+ when it inlines it at -O2
# and above for this target (a known false positive of that version). The Linux builds keep the
# warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()

enable_language(RC)
# qs_windows_version_info(TARGET DESCRIPTION): the version resource Windows shows in the program's
# properties.
function(qs_windows_version_info target description)
  set(QS_RC_NAME ${target})
  set(QS_RC_FILE ${target}.exe)
  set(QS_RC_DESCRIPTION "${description}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/VersionInfo.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
endfunction()
