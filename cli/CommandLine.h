#pragma once
// The command line: reads the arguments, runs the command they name, and says how it ended.

namespace qs::cli {

/// Runs the command of `argv` (UTF-8 text) and returns the program's exit code: 0 done; 2 a usage
/// error or a value no list takes; 1 a failure. Its one line is printed on stderr.
int RunCommandLine(int argc, char** argv);

}  // namespace qs::cli
