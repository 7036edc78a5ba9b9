#pragma once
// The tables a package is built in: its names and its exports. They live for one save.

#include "io/ByteStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qs {

/// One name of the name table: single-byte (Windows-1252) text and its 32-bit flags.
struct NameEntry {
    std::string name;
    std::uint32_t flags = 0;
};

/// The ordered names of a package; a name's position is its name index (0-based). No search and no
/// check for duplicates: the same text added twice has two indexes.
class NameTable {
public:
    /// Appends a copy of `name` with `flags`; returns its index (the count before the call).
    std::int32_t Add(const std::string& name, std::uint32_t flags);
    /// The name at `index`, or "" when the index is below 0 or not below the count.
    std::string GetName(std::int32_t index) const;
    /// The flags at `index`, or 0 when the index is out of range.
    std::uint32_t GetFlags(std::int32_t index) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(names_.size()); }
    /// Bytes the name table takes in the file: per name, the compact index of (length + 1), the
    /// characters, a zero byte and 4 bytes of flags (length + 6 for names up to 62 characters).
    std::int32_t GetSize() const;
    /// Removes every name, last first.
    void Clear();

private:
    std::vector<NameEntry> names_;
};

/// One export: its table entry, and room for a body built apart.
struct ExportEntry {
    std::int32_t classIndex = 0;    ///< object reference of its class (an import)
    std::int32_t superIndex = 0;    ///< object reference of its super object; 0 for everything written
    std::int32_t packageIndex = 0;  ///< object reference of the group holding it; 0 = top level
    std::int32_t objectName = 0;    ///< name index
    std::uint32_t objectFlags = 0;
    std::int32_t serialSize = 0;    ///< body size in bytes; set by whoever lays the body out
    std::int32_t serialOffset = 0;  ///< body's file offset; set by ComputeLayout
    /// A body kept with its export, for tools and tests that build one in a stream. The package save
    /// leaves it empty: it writes every body straight into the file's one buffer.
    MemoryStream data;
};

/// The ordered exports of a package; export k (1-based) is the k-th added, and that order is the
/// order of the bodies in the file and of the export table. Entries stay at their addresses until
/// Clear, so a pointer from Get stays valid while more exports are added.
class ExportTable {
public:
    /// Appends an export with these fields, serialSize and serialOffset 0 and an empty data;
    /// returns its 1-based index (the count after the call).
    std::int32_t Add(std::int32_t objectName, std::int32_t classIndex, std::int32_t superIndex,
                     std::int32_t packageIndex, std::uint32_t flags);
    /// The export at 1-based `index`, or nullptr when the index is below 1 or above the count.
    ExportEntry* Get(std::int32_t index);
    const ExportEntry* Get(std::int32_t index) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(exports_.size()); }
    /// Frees every export and its Data, last first.
    void Clear();

    /// File offset of the export table; set by ComputeLayout.
    std::int32_t exportOffset = 0;

private:
    std::vector<std::unique_ptr<ExportEntry>> exports_;
};

/// The state of one package build: its tables and the import table's file offset.
struct PackageTables {
    NameTable names;
    ExportTable exports;
    std::int32_t importOffset = 0;
};

}  // namespace qs
