# Precompiled headers: the big libraries' headers (Qt's widgets, Qt Test, GoogleTest) are parsed
# once per build instead of once per source file. (CLI11 is read by one file alone, cli/CommandLine.cpp.)
#
#   qs_precompile(TARGET KIND [HEADER...])
#       KIND: QT_WIDGETS, GTEST (shared) or QT_TEST (the target's own). A target's own
#       precompiled header may end in HEADERs of the project, which every source of the target then
#       reads first, precompiled or not.
#
# The targets of a shared kind use one precompiled header, made by a target of its own
# (qs_pch_<kind>, an object library that builds nothing else) that links what they all link. So a
# target of that kind must be compiled as that target is: the same libraries (and so definitions)
# and the same code model. Definitions of a target's own are fine where the headers do not use them.
# Where a target differs, GCC says so (-Winvalid-pch) and parses the headers after all: a mismatch
# costs time, never a wrong build. -DQUILLSTONE_PCH=OFF builds without precompiled headers.
option(QUILLSTONE_PCH "Precompile the headers of Qt and GoogleTest" ON)

set(qs_pch_std <algorithm> <filesystem> <map> <memory> <optional> <string> <vector>)
set(qs_pch_headers_QT_WIDGETS
  <QAbstractItemView> <QAction> <QApplication> <QBoxLayout> <QCheckBox> <QComboBox>
  <QDialogButtonBox> <QDir> <QEvent> <QFile> <QFileInfo> <QFont> <QGroupBox> <QGuiApplication>
  <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QList> <QListWidget> <QMouseEvent> <QPainter>
  <QPlainTextEdit> <QPushButton> <QScreen> <QScrollArea> <QScrollBar> <QSettings> <QSpinBox>
  <QSplitter> <QString> <QStringList> <QTimer> <QToolButton> <QWidget> ${qs_pch_std})
set(qs_pch_headers_QT_TEST ${qs_pch_headers_QT_WIDGETS} <QTemporaryDir> <QtTest>)
set(qs_pch_headers_GTEST <gtest/gtest.h> <gmock/gmock.h> <fstream> <sstream> ${qs_pch_std})

# What the targets of a shared kind link.
set(qs_pch_libraries_QT_WIDGETS Qt6::Widgets)
set(qs_pch_libraries_GTEST GTest::gtest_main GTest::gmock)

function(qs_precompile target kind)
  if(NOT DEFINED qs_pch_headers_${kind})
    message(FATAL_ERROR "qs_precompile: there is no precompiled header of kind ${kind}")
  endif()
  if(ARGN AND DEFINED qs_pch_libraries_${kind})
    message(FATAL_ERROR "qs_precompile: a shared precompiled header (${kind}) takes no headers of a target's own")
  endif()
  if(NOT QUILLSTONE_PCH)
    foreach(header IN LISTS ARGN)
      target_compile_options(${target} PRIVATE -include ${header})
    endforeach()
    return()
  endif()
  if(NOT DEFINED qs_pch_libraries_${kind})
    target_precompile_headers(${target} PRIVATE ${qs_pch_headers_${kind}} ${ARGN})
    return()
  endif()
  string(TOLOWER "qs_pch_${kind}" owner)
  if(NOT TARGET ${owner})
    add_library(${owner} OBJECT ${PROJECT_SOURCE_DIR}/cmake/Precompiled.cpp)
    target_link_libraries(${owner} PRIVATE ${qs_pch_libraries_${kind}})
    target_precompile_headers(${owner} PRIVATE ${qs_pch_headers_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()
