// tst_ui holds every Qt Test class of this folder, each in a source file of its own that ends in
// QTEST_MAIN(TestClass) (or QTEST_GUILESS_MAIN), as a test program of its own would. This header is
// read first by each of those files (tests/ui/CMakeLists.txt): it turns the main() that QTEST_MAIN
// defines into a function of that file alone, registered under the file's name (tst_controls for
// tst_controls.cpp). tst_ui's own main() (QtTestMain.cpp) runs the one its first argument names.
#pragma once

int qsRegisterQtTest(const char *sourceFile, int (*run)(int argc, char *argv[]));

// `int main(int argc, char *argv[]) { ... }` becomes
// `int static qsQtTestMain(int, char *[]); ... registration ...; static int qsQtTestMain(int argc, char *argv[]) { ... }`.
#define main                                                                                      \
  static qsQtTestMain(int, char *[]);                                                             \
  [[maybe_unused]] static const int qsQtTestRegistered = qsRegisterQtTest(__FILE__, qsQtTestMain); \
  static int qsQtTestMain
