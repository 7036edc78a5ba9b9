// The faces of a Windows machine: font folders read with FreeType, as there is no fontconfig.

#include "FaceFinder.h"
#include "io/Utf8Path.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <string>

namespace qs {

namespace {

// The UTF-8 value of an environment variable, "" when it is not set.
std::string EnvironmentUtf8(const wchar_t* name)
{
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    if (length == 0 || length >= size)
        return {};
    value.resize(length);
    return Utf8OfPath(std::filesystem::path(value));
}

// A known folder of the shell (FOLDERID_...), empty when there is none.
std::filesystem::path KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::filesystem::path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)) && path != nullptr)
        folder = path;
    CoTaskMemFree(path);
    return folder;
}

}  // namespace

std::unique_ptr<FaceFinder> MakeSystemFaceFinder()
{
    std::vector<std::filesystem::path> folders = ParseFolderList(EnvironmentUtf8(L"QUILLSTONE_FONT_DIRS"), ';');
    if (std::filesystem::path fonts = KnownFolder(FOLDERID_Fonts); !fonts.empty())
        folders.push_back(std::move(fonts));
    std::filesystem::path cacheFile;
    if (const std::filesystem::path local = KnownFolder(FOLDERID_LocalAppData); !local.empty()) {
        folders.push_back(local / L"Microsoft" / L"Windows" / L"Fonts");
        cacheFile = local / L"Quillstone" / L"FaceCache.txt";
    }
    return MakeFolderFaceFinder(std::move(folders), std::move(cacheFile));
}

}  // namespace qs
