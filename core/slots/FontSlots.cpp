/*
 * Reads and writes font slot records in place, as length-prefixed text or little-endian integers
 * at fixed offsets, so no decoded copy can drift from the file bytes. The table keeps records and
 * options in parallel arrays under one 1-based number. A face name can involve both:
 * SetSlotFaceName decides whether the record alone can hold it, and SlotFaceName reads it back by
 * the same rule, so code that changes a face should use that pair.
 */
#include "FontSlots.h"

#include "slots/CodePage.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <optional>

namespace qs {

std::string FontSlot::Text(std::size_t offset) const
{
    const std::size_t n = std::min<std::size_t>(bytes_[offset], kTextCapacity);
    return std::string(reinterpret_cast<const char*>(bytes_.data() + offset + 1), n);
}

void FontSlot::SetText(std::size_t offset, std::string_view text)
{
    const std::size_t n = std::min(text.size(), kTextCapacity);
    bytes_[offset] = static_cast<std::uint8_t>(n);
    // An empty view may carry a null pointer, which memcpy must not get even for zero bytes.
    if (n != 0)
        std::memcpy(bytes_.data() + offset + 1, text.data(), n);
}

std::int32_t FontSlot::Int(std::size_t offset) const
{
    // Each byte is widened to unsigned before its shift, since a top byte of 128 or more shifted
    // by 24 would not fit a signed int. FE FF FF FF gives 0xFFFFFFFE, read as -2.
    const std::uint32_t v = std::uint32_t(bytes_[offset]) | std::uint32_t(bytes_[offset + 1]) << 8 |
                            std::uint32_t(bytes_[offset + 2]) << 16 | std::uint32_t(bytes_[offset + 3]) << 24;
    return static_cast<std::int32_t>(v);
}

void FontSlot::SetInt(std::size_t offset, std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    bytes_[offset] = static_cast<std::uint8_t>(u);
    bytes_[offset + 1] = static_cast<std::uint8_t>(u >> 8);
    bytes_[offset + 2] = static_cast<std::uint8_t>(u >> 16);
    bytes_[offset + 3] = static_cast<std::uint8_t>(u >> 24);
}

FontSlot& SlotTable::Slot(int k)
{
    assert(k >= 1 && k <= kSlotCount);
    return slots_[static_cast<std::size_t>(k - 1)];
}

const FontSlot& SlotTable::Slot(int k) const
{
    assert(k >= 1 && k <= kSlotCount);
    return slots_[static_cast<std::size_t>(k - 1)];
}

SlotOptions& SlotTable::Options(int k)
{
    assert(k >= 1 && k <= kSlotCount);
    return options_[static_cast<std::size_t>(k - 1)];
}

const SlotOptions& SlotTable::Options(int k) const
{
    assert(k >= 1 && k <= kSlotCount);
    return options_[static_cast<std::size_t>(k - 1)];
}

std::string SlotFaceName(const FontSlot& slot, const SlotOptions& options)
{
    return options.faceName.empty() ? Cp1252ToUtf8(slot.FaceName()) : options.faceName;
}

void SetSlotFaceName(FontSlot& slot, SlotOptions& options, std::string_view utf8)
{
    const std::optional<std::string> bytes = Utf8ToCp1252Exact(utf8);
    if (bytes && bytes->size() <= FontSlot::kTextCapacity) {
        slot.SetFaceName(*bytes);
        // SlotFaceName prefers the option whenever it is set, so a leftover long name would hide
        // the one just stored.
        options.faceName.clear();
    } else {
        slot.SetFaceName(Utf8ToCp1252(utf8));
        options.faceName = std::string(utf8);
    }
}

std::array<std::string, 8> RowForm(const FontSlot& slot)
{
    return {slot.Name(),
            slot.FaceName(),
            std::to_string(slot.PointSize()),
            std::to_string(slot.Offset()),
            std::to_string(slot.Spacing()),
            std::to_string(slot.PageWidth()),
            std::to_string(slot.PageHeight()),
            std::to_string(slot.LineStep())};
}

}  // namespace qs
