/*
 * Appends names and exports to growing lists and returns the index by which the package refers to
 * them, 0-based for names and 1-based for exports. A lookup outside the range yields an empty
 * value or nullptr. The name table can also total its size in the file without writing it.
 */
#include "PackageTables.h"

#include "Primitives.h"

namespace qs {

std::int32_t NameTable::Add(const std::string& name, std::uint32_t flags)
{
    names_.push_back({name, flags});
    return Count() - 1;
}

std::string NameTable::GetName(std::int32_t index) const
{
    if (index < 0 || index >= Count())
        return {};
    return names_[static_cast<std::size_t>(index)].name;
}

std::uint32_t NameTable::GetFlags(std::int32_t index) const
{
    if (index < 0 || index >= Count())
        return 0;
    return names_[static_cast<std::size_t>(index)].flags;
}

std::int32_t NameTable::GetSize() const
{
    std::int64_t size = 0;
    for (const NameEntry& n : names_) {
        // A 62-character name has length 63 with its zero, so it takes 1 + 63 + 4 = 68 bytes; one
        // more character needs a two-byte length, giving 70.
        const auto withZero = static_cast<std::int32_t>(n.name.size() + 1);
        size += CompactIndexSize(withZero) + withZero + 4;
    }
    return static_cast<std::int32_t>(size);
}

void NameTable::Clear()
{
    while (!names_.empty())
        names_.pop_back();
}

std::int32_t ExportTable::Add(std::int32_t objectName, std::int32_t classIndex, std::int32_t superIndex,
                             std::int32_t packageIndex, std::uint32_t flags)
{
    // Each entry is allocated on its own, so growth of the vector moves only the pointers.
    auto e = std::make_unique<ExportEntry>();
    e->classIndex = classIndex;
    e->superIndex = superIndex;
    e->packageIndex = packageIndex;
    e->objectName = objectName;
    e->objectFlags = flags;
    exports_.push_back(std::move(e));
    return Count();
}

ExportEntry* ExportTable::Get(std::int32_t index)
{
    if (index < 1 || index > Count())
        return nullptr;
    return exports_[static_cast<std::size_t>(index - 1)].get();
}

const ExportEntry* ExportTable::Get(std::int32_t index) const
{
    if (index < 1 || index > Count())
        return nullptr;
    return exports_[static_cast<std::size_t>(index - 1)].get();
}

void ExportTable::Clear()
{
    // Popping one by one fixes the order; vector::clear promises none.
    while (!exports_.empty())
        exports_.pop_back();
}

}  // namespace qs
