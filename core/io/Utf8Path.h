#pragma once
// File paths and UTF-8 text. Names of files travel through the program as UTF-8 (command lines,
// font lists, messages); std::filesystem reads a narrow string in the system's code page on Windows,
// so every path made from text, and every text made from a path, goes through these two.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace qs {

/// The path that the UTF-8 text `utf8` names, on every platform.
std::filesystem::path PathFromUtf8(std::string_view utf8);

/// `path` as UTF-8 text, on every platform.
std::string Utf8OfPath(const std::filesystem::path& path);

/// std::fopen for a path, on every platform (on Windows through the path's own UTF-16 name).
std::FILE* OpenCFile(const std::filesystem::path& path, const char* mode);

}  // namespace qs
