// quillstone-cli: the command line over the core. Usage errors: one line on stderr, exit 2.
// Failures (files that cannot be read or written, a damaged package): one line on stderr, exit 1.

#include "CliSupport.h"
#include "Commands.h"

#include <iostream>

int main(int argc, char** argv)
{
    CLI::App app{"Quillstone: bitmap fonts for Unreal Tournament from installed TrueType faces", "quillstone-cli"};
    app.require_subcommand(1, 1);
    app.set_version_flag("--version", "quillstone-cli 0.1.0");
    qs::cli::AddFaceCommands(app);
    qs::cli::AddPackageCommands(app);
    qs::cli::AddCheckCommands(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "quillstone-cli: " << e.what() << '\n';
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
