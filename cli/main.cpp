// quillstone-cli: the command line over the core. One exit code for each kind of refusal, in every
// command (the README's table): usage errors and values no list takes (an unknown command or option,
// a value outside what the option takes, text that is not UTF-8, characters no list holds): one line
// on stderr, exit 2. Failures (files that cannot be read or written, a damaged package or .fnt, a
// value the list's format or the game cannot hold, an output that is one of the inputs, a check
// that finds errors): one line on stderr, exit 1.

#include "CliSupport.h"
#include "Commands.h"

#include <cctype>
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

/// "faces, render, set, ...": every command, in the order of --help.
std::string CommandNames(CLI::App& app)
{
    std::string names;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        names += (names.empty() ? "" : ", ") + command->get_name();
    return names;
}

/// True for a word that CLI11 reads as an option name ("-x", "--name", "--name=value"), not a value
/// such as "-5".
bool LooksLikeOption(const std::string& word)
{
    return word.size() > 1 && word[0] == '-' && !std::isdigit(static_cast<unsigned char>(word[1]));
}

/// The one line a usage error prints. A word CLI11 could not place is named: an unknown command,
/// or the first unknown option of the command given; either way the commands are listed.
std::string UsageError(CLI::App& app, const CLI::ParseError& e)
{
    const std::string commands = ". Commands: " + CommandNames(app) + " (\"quillstone-cli COMMAND --help\" for its options)";
    const std::vector<CLI::App*> given = app.get_subcommands();
    if (given.empty()) {
        const std::vector<std::string> left = app.remaining();
        if (left.empty())
            return e.what() + commands;
        const std::string& word = left.front();
        return "\"" + word + (LooksLikeOption(word) ? "\" is not an option" : "\" is not a command") + commands;
    }
    for (const std::string& word : given.front()->remaining()) {
        if (LooksLikeOption(word))
            return "\"" + word.substr(0, word.find('=')) + "\" is not an option of " + given.front()->get_name() +
                   commands;
    }
    for (const std::string& word : app.remaining()) {  // given before the command
        if (LooksLikeOption(word))
            return "\"" + word.substr(0, word.find('=')) + "\" is not an option" + commands;
    }
    return e.what();
}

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
    CLI::App app{"Quillstone: bitmap fonts for Unreal Tournament from installed TrueType faces", "quillstone-cli"};
    app.require_subcommand(1, 1);
    app.set_version_flag("--version", "quillstone-cli 0.1.0");
    qs::cli::AddFaceCommands(app);
    qs::cli::AddPackageCommands(app);
    qs::cli::AddCheckCommands(app);
    qs::cli::AddFamilyCommand(app);
    qs::cli::AddPreviewCommand(app);
    qs::cli::AddBmFontCommands(app);
    qs::cli::RequireUtf8Text(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "quillstone-cli: " << UsageError(app, e) << '\n';
        return 2;
    } catch (const qs::cli::ExitStatus& e) {
        return e.code;
    } catch (const qs::cli::Refusal& e) {
        std::cerr << "quillstone-cli: " << e.what() << '\n';
        return 2;
    } catch (const qs::cli::Failure& e) {
        std::cerr << "quillstone-cli: " << e.what() << '\n';
        return 1;
    } catch (const std::filesystem::filesystem_error& e) {
        // A file-system call no command expected to fail: the path and the reason, in a sentence.
        std::cerr << "quillstone-cli: Cannot use \"" << qs::DisplayPath(e.path1()) << "\": "
                  << e.code().message() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "quillstone-cli: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
