// tst_ui's main(): `tst_ui NAME [Qt Test options...]` runs the test class of NAME.cpp (see
// QtTestMain.h) with the options after NAME, as that test's own program would be run; `tst_ui`
// alone lists the names.
#undef main  // QtTestMain.h renames the tests' main(), not this one.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct QtTest {
  std::string name;
  int (*run)(int argc, char *argv[]);
};

std::vector<QtTest>& Tests()
{
  static std::vector<QtTest> tests;
  return tests;
}

}  // namespace

int qsRegisterQtTest(const char *sourceFile, int (*run)(int argc, char *argv[]))
{
  std::string name = sourceFile;
  name = name.substr(name.find_last_of("/\\") + 1);
  name = name.substr(0, name.rfind('.'));
  Tests().push_back({name, run});
  return 0;
}

int main(int argc, char *argv[])
{
  if (argc >= 2) {
    for (const QtTest& test : Tests()) {
      if (test.name == argv[1]) {
        // The test takes its name for its program's and the options after it for its own.
        return test.run(argc - 1, argv + 1);
      }
    }
    std::fprintf(stderr, "tst_ui: there is no test %s\n", argv[1]);
  }
  std::fprintf(stderr, "Usage: tst_ui TEST [Qt Test options...]\nTESTs:\n");
  for (const QtTest& test : Tests()) {
    std::fprintf(stderr, "  %s\n", test.name.c_str());
  }
  return 2;
}
