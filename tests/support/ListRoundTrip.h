#pragma once
// The write-read property of the font list files: whatever bytes a list is read from, a list the
// program writes of it is one it reads back as the same list.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace qs::test {

/// Reads `data` as a .utfl list and as a .qfl list (files `stem`.utfl and `stem`.qfl are made for
/// it), and each list that is read writes itself as a .utfl and as a .qfl list (`stem`-saved.*),
/// which is read again. Returns "" when every save either refuses or writes a list that reads back
/// as the same: the same 9400 bytes for a .utfl list written from a .utfl list, else the same filled
/// slots (row form) with the same options (a .utfl list keeps none of them). Otherwise one line
/// saying what went wrong. The files are left for the caller to remove.
std::string CheckListWriteRead(const std::uint8_t* data, std::size_t size, const std::filesystem::path& stem);

}  // namespace qs::test
