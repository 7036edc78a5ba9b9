#pragma once
// Runs the built quillstone-cli (QS_CLI) with arguments and captures what it prints.

#include <string>
#include <vector>

namespace qs::test {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs QS_CLI with `args` (no shell involved), waits for it and returns its exit code and output.
/// With `fileSizeLimit` > 0 the command may write no file larger than that many bytes (writes past
/// it fail as on a full disk; only where CanLimitFileSize()).
CliResult RunCli(const std::vector<std::string>& args, long fileSizeLimit = 0);

/// True where RunCli can hold the command to a file size (not on Windows).
bool CanLimitFileSize();

/// `args` each followed by a space: the command as a failure message names it.
std::string JoinedArgs(const std::vector<std::string>& args);

/// The number of lines in `text` (a last line without a newline counts).
int LineCount(const std::string& text);

/// The lines of `text`, without their newlines.
std::vector<std::string> Lines(const std::string& text);

}  // namespace qs::test
