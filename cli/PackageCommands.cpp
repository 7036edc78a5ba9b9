// quillstone-cli set, list, build, inspect

#include "CliSupport.h"
#include "Commands.h"

namespace qs::cli {

void AddPackageCommands(CLI::App& /*app*/)
{
}

}  // namespace qs::cli
