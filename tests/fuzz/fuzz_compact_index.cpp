// The compact index both ways: every int32 written reads back as itself in CompactIndexSize bytes,
// and any bytes read as a compact index either fault or give a value that round-trips.

#include "io/ByteStream.h"
#include "package/ByteCursor.h"
#include "package/Primitives.h"

#include <cstdlib>
#include <cstring>

namespace {

std::int32_t ReadBack(const std::vector<std::uint8_t>& bytes)
{
    qs::ByteCursor cursor(bytes);
    const std::int32_t v = cursor.CompactIndex("value");
    if (cursor.Remaining() != 0)
        std::abort();
    return v;
}

void CheckRoundTrip(std::int32_t v)
{
    qs::MemoryStream out;
    qs::WriteCompactIndex(out, v);
    if (out.Size() != qs::CompactIndexSize(v) || ReadBack(out.Bytes()) != v)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= 4) {
        std::int32_t v = 0;
        std::memcpy(&v, data, 4);
        CheckRoundTrip(v);
    }
    qs::ByteCursor raw(std::span<const std::uint8_t>(data, size));
    try {
        CheckRoundTrip(raw.CompactIndex("raw value"));
    } catch (const qs::ByteFault& f) {
        if (f.offset < 0 || f.offset > static_cast<std::int64_t>(size))
            std::abort();
    }
    return 0;
}
