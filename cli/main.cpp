// quillstone-cli: the command line over the core. One exit code for each kind of refusal, in every
// command (the README's table): usage errors and values no list takes (an unknown command or option,
// a value outside what the option takes, text that is not UTF-8, characters no list holds): one line
// on stderr, exit 2. Failures (files that cannot be read or written, a damaged package or .fnt, a
// value the list's format or the game cannot hold, an output that is one of the inputs, a check
// that finds errors): one line on stderr, exit 1.

#include "CommandLine.h"

#include "io/Utf8Path.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

#ifdef _WIN32

/// The program's arguments as UTF-8. Windows hands main() its arguments in the system's code page,
/// which cannot hold every file name; the wide command line can.
std::vector<std::string> Utf8Arguments()
{
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 0; i < count; ++i)
        args.push_back(qs::Utf8OfPath(std::filesystem::path(wide[i])));
    ::LocalFree(wide);
    return args;
}

/// Output is UTF-8 with lines ending in "\n", as on every system: the console is told to show
/// UTF-8, and no "\r" is added to what scripts read.
void PrepareConsole()
{
    ::SetConsoleOutputCP(CP_UTF8);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

#endif

}  // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    PrepareConsole();
    std::vector<std::string> utf8 = Utf8Arguments();
    std::vector<char*> utf8Argv;
    for (std::string& a : utf8)
        utf8Argv.push_back(a.data());
    utf8Argv.push_back(nullptr);
    if (!utf8.empty()) {
        argc = static_cast<int>(utf8.size());
        argv = utf8Argv.data();
    }
#endif
    return qs::cli::RunCommandLine(argc, argv);
}
