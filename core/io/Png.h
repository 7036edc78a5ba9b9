#pragma once
// Grey PNG files, for pictures a person can look at.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qs {

/// Writes `pixels` (height rows of width bytes, top row first) as an 8-bit grey PNG.
/// Returns "" on success, otherwise one line saying what went wrong. A picture with no pixels is
/// written as a 1 x 1 black PNG (PNG cannot hold an empty picture).
std::string WriteGrayPng(const std::filesystem::path& path, int width, int height, const std::uint8_t* pixels);

/// Reads an 8-bit grey PNG (for tests and tools). Returns false when the file is not one.
bool ReadGrayPng(const std::filesystem::path& path, int& width, int& height, std::vector<std::uint8_t>& pixels);

}  // namespace qs
