// Any bytes as a package: the reader must answer with a package or a fault inside the file, never
// read outside it, and never allocate more than the file's size implies.

#include "package/PackageReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const qs::PackageReadResult r = qs::ReadPackage(std::span<const std::uint8_t>(data, size));
    if (r.fault && (r.fault->offset < -1 || r.fault->offset > static_cast<std::int64_t>(size)))
        std::abort();  // a fault must point into the file (or at no place)
    return 0;
}
