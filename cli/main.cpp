// quillstone-cli: the command line over the core. Usage errors: one line on stderr, exit 2.
// Failures (files that cannot be read or written, a damaged package): one line on stderr, exit 1.

#include "CliSupport.h"
#include "Commands.h"

#include <cctype>
#include <iostream>
#include <string>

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

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Quillstone: bitmap fonts for Unreal Tournament from installed TrueType faces", "quillstone-cli"};
    app.require_subcommand(1, 1);
    app.set_version_flag("--version", "quillstone-cli 0.1.0");
    qs::cli::AddFaceCommands(app);
    qs::cli::AddPackageCommands(app);
    qs::cli::AddCheckCommands(app);
    qs::cli::AddPreviewCommand(app);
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
    } catch (const qs::cli::Failure& e) {
        std::cerr << "quillstone-cli: " << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "quillstone-cli: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
