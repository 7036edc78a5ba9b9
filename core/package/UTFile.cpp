/*
 * Keeps the names and exports of a package in memory, in the order they were added. Names are
 * numbered from 0 and exports from 1, and Add returns the number of the new entry. Lookups out of
 * range give an empty name, zero flags or a null pointer.
 */
#include "UTFile.h"

#include "Primitives.h"

namespace qs {

std::int32_t TUTNames::Add(const std::string& name, std::uint32_t flags)
{
    names_.push_back({name, flags});
    return Count() - 1;
}

std::string TUTNames::GetName(std::int32_t index) const
{
    if (index < 0 || index >= Count())
        return {};
    return names_[static_cast<std::size_t>(index)].Name;
}

std::uint32_t TUTNames::GetFlags(std::int32_t index) const
{
    if (index < 0 || index >= Count())
        return 0;
    return names_[static_cast<std::size_t>(index)].Flags;
}

std::int32_t TUTNames::GetSize() const
{
    std::int64_t size = 0;
    for (const TUTName& n : names_) {
        const auto withZero = static_cast<std::int32_t>(n.Name.size() + 1);
        // "None" counts 10 bytes: 1 for the compact index of 5, 5 for the characters and the zero,
        // 4 for the flags.
        size += CompactIndexSize(withZero) + withZero + 4;
    }
    return static_cast<std::int32_t>(size);
}

void TUTNames::Clear()
{
    while (!names_.empty())
        names_.pop_back();
}

std::int32_t TUTExports::Add(std::int32_t objectName, std::int32_t classIndex, std::int32_t superIndex,
                             std::int32_t packageIndex, std::uint32_t flags)
{
    // Each export has its own allocation, so a pointer from Get stays valid while later calls grow
    // exports_, until Clear.
    auto e = std::make_unique<TUTExport>();
    e->ClassIndex = classIndex;
    e->SuperIndex = superIndex;
    e->PackageIndex = packageIndex;
    e->ObjectName = objectName;
    e->ObjectFlags = flags;
    exports_.push_back(std::move(e));
    return Count();
}

TUTExport* TUTExports::Get(std::int32_t index)
{
    if (index < 1 || index > Count())
        return nullptr;
    return exports_[static_cast<std::size_t>(index - 1)].get();
}

const TUTExport* TUTExports::Get(std::int32_t index) const
{
    if (index < 1 || index > Count())
        return nullptr;
    return exports_[static_cast<std::size_t>(index - 1)].get();
}

void TUTExports::Clear()
{
    while (!exports_.empty())
        exports_.pop_back();
}

}  // namespace qs
