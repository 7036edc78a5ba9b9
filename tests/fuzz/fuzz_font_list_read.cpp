// Any bytes as a font list, named .utfl and named .qfl: whatever is read writes itself in both
// formats, and every list written reads back as the same list (or the save refuses, writing
// nothing). No face is opened and nothing is drawn, so this runs thousands of inputs a second;
// fuzz_font_list draws what is read.

#include "support/ListRoundTrip.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The files live in memory where the system has such a folder: every save flushes its file to the
// disk, which on a disk costs far more than the reading and writing.
std::filesystem::path Folder()
{
    std::error_code ec;
    return std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                          : std::filesystem::temp_directory_path();
}

struct Files {
    std::filesystem::path stem = Folder() / ("quillstone-fuzz-read-" + std::to_string(::getpid()));
    ~Files()
    {
        for (const char* ext : {".utfl", ".qfl", "-saved.utfl", "-saved.qfl"})
            std::remove((stem.string() + ext).c_str());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Files files;
    if (const std::string wrong = qs::test::CheckListWriteRead(data, size, files.stem); !wrong.empty()) {
        std::fprintf(stderr, "%s\n", wrong.c_str());
        std::abort();
    }
    return 0;
}
