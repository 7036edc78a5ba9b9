/*
 * Converts between paths and UTF-8 text by way of char8_t strings, which std::filesystem takes as
 * UTF-8 on every platform, and opens C files by path.
 */
#include "Utf8Path.h"

namespace qs {

std::filesystem::path PathFromUtf8(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8OfPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::FILE* OpenCFile(const std::filesystem::path& path, const char* mode)
{
#ifdef _WIN32
    // Widening char by char is enough because fopen modes are plain ASCII.
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return ::_wfopen(path.c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace qs
