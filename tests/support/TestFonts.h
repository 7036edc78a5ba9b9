#pragma once
// The font files the tests read (DejaVu, Liberation), found by file name in the folder
// QUILLSTONE_TEST_FONTS names or, without it, in /usr/share/fonts/truetype (also as Wine's Z:
// drive shows it), searching subfolders.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace qs::test {

/// The test font file called `fileName` (e.g. "DejaVuSans.ttf"), empty when there is none.
inline std::filesystem::path TestFontFile(const std::string& fileName)
{
    static const std::map<std::string, std::filesystem::path> files = [] {
        std::map<std::string, std::filesystem::path> found;
        std::vector<std::filesystem::path> roots;
        if (const char* dir = std::getenv("QUILLSTONE_TEST_FONTS"); dir != nullptr && *dir != '\0')
            roots.emplace_back(dir);
        else
            roots = {"/usr/share/fonts/truetype", "Z:/usr/share/fonts/truetype"};
        for (const auto& root : roots) {
            std::error_code ec;
            for (std::filesystem::recursive_directory_iterator
                     it(root, std::filesystem::directory_options::skip_permission_denied, ec),
                 end;
                 !ec && it != end; it.increment(ec))
                found.emplace(it->path().filename().string(), it->path());
        }
        return found;
    }();
    const auto it = files.find(fileName);
    return it == files.end() ? std::filesystem::path() : it->second;
}

/// The folders of the DejaVu and Liberation test fonts (those found: two when both are there).
inline std::vector<std::filesystem::path> TestFontFolders()
{
    std::vector<std::filesystem::path> folders;
    for (const char* file : {"DejaVuSans.ttf", "LiberationSans-Regular.ttf"})
        if (const std::filesystem::path p = TestFontFile(file); !p.empty())
            folders.push_back(p.parent_path());
    return folders;
}

}  // namespace qs::test
