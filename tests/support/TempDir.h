/*
 * Gives a test a randomly named folder under the system's temporary folder and deletes it,
 * contents included, when the object goes out of scope. Tests build paths in it with operator/ and
 * use the free functions to write and read whole files as raw bytes.
 */
#pragma once
// A fresh folder for one test, removed when the test ends.

#include "io/Utf8Path.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace qs::test {

class TempDir {
public:
    TempDir()
    {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("quillstone-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        // Without the error_code a failed removal would throw from the destructor and end the test
        // program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the folder while the other object still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& utf8Name) const { return path_ / PathFromUtf8(utf8Name); }
    /// Names of the files in the folder.
    std::vector<std::string> Files() const { return Names(path_); }
    /// Names of the entries of `folder`, sorted.
    static std::vector<std::string> Names(const std::filesystem::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(Utf8OfPath(e.path().filename()));
        // directory_iterator promises no order, so sorting makes comparisons with a fixed list
        // stable.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& p)
{
    // A file that cannot be opened reads as empty.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes)
{
    // Opening has already emptied a file that existed.
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace qs::test
