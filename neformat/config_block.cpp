#include "neformat/config_block.h"

#include <algorithm>

#include "neformat/byte_view.h"

namespace ne {

namespace {

// Byte ranges, first and last included, that an older layout leaves with no
// meaning in the current one.
struct byte_range {
    std::size_t first;
    std::size_t last;
};

void clear(cfg_block& block, byte_range range) {
    std::fill(block.bytes.begin() + static_cast<std::ptrdiff_t>(range.first),
              block.bytes.begin() + static_cast<std::ptrdiff_t>(range.last) + 1, 0);
}

// A real-mode far address, an offset word followed by a segment word, as the
// linear offset it stands for.
std::uint32_t linear_address(const cfg_block& block, std::size_t at) {
    const std::uint32_t offset = block.word_at(at);
    const std::uint32_t segment = block.word_at(at + 2);
    return segment * 16 + offset;
}

// The offset fields of the current layout, in order; "C4" and "C3" blocks
// keep their far addresses one field earlier, where the base now is.
constexpr std::array<std::size_t, 5> CURRENT_OFFSET_FIELDS = {
    CFG_SWITCHES_OFFSET, CFG_SECOND_TEXT_OFFSET, CFG_THIRD_TEXT_OFFSET, CFG_VERSION_OFFSET,
    CFG_FURTHER_ITEM_OFFSET};
constexpr std::size_t OLD_FAR_ADDRESSES = CFG_BASE_OFFSET;

void convert_c5(const cfg_block& stored, cfg_block& current) {
    current = stored;
    const std::uint32_t base = stored.base_offset();
    if (base == 0) return;
    // The offsets were written relative to a base; the further item keeps 0,
    // which means that there is none.
    for (std::size_t field : CURRENT_OFFSET_FIELDS) {
        const std::uint32_t value = stored.dword_at(field);
        if (field == CFG_FURTHER_ITEM_OFFSET && value == 0) continue;
        current.set_dword(field, value - base);
    }
    current.set_dword(CFG_BASE_OFFSET, 0);
}

void convert_c4(const cfg_block& stored, cfg_block& current) {
    current = stored;
    current.set_word(CFG_LAYOUT_SIGNATURE, CFG_LAYOUT_C5);
    current.set_dword(CFG_BASE_OFFSET, 0);
    for (std::size_t i = 0; i < CURRENT_OFFSET_FIELDS.size(); ++i) {
        current.set_dword(CURRENT_OFFSET_FIELDS[i], linear_address(stored, OLD_FAR_ADDRESSES + 4 * i));
    }
    // The 8 and the 32 bytes that follow the addresses move up by the one
    // field the current layout has more.
    std::copy_n(stored.bytes.begin() + 0x4E, 8, current.bytes.begin() + 0x52);
    std::copy_n(stored.bytes.begin() + 0x56, 32, current.bytes.begin() + 0x5A);
    clear(current, {0x7A, 0x7E});
    clear(current, {0x80, 0x200});
}

void convert_c3(const cfg_block& stored, bool in_ne_image, cfg_block& current) {
    current = stored;
    current.set_word(CFG_LAYOUT_SIGNATURE, CFG_LAYOUT_C5);
    current.set_dword(CFG_BASE_OFFSET, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t at = OLD_FAR_ADDRESSES + 4 * i;
        // Inside an NE image the segment words are selectors, not paragraphs.
        const std::uint32_t address = in_ne_image ? stored.word_at(at) : linear_address(stored, at);
        current.set_dword(CURRENT_OFFSET_FIELDS[i], address);
    }
    current.set_dword(CFG_FURTHER_ITEM_OFFSET, 0);
    clear(current, {0x52, 0x7E});
    clear(current, {0x80, 0x200});
}

}  // namespace

std::uint16_t cfg_block::word_at(std::size_t offset) const {
    return ne::byte_view(bytes.data(), bytes.size()).u16(offset).value_or(0);
}

std::uint32_t cfg_block::dword_at(std::size_t offset) const {
    return ne::byte_view(bytes.data(), bytes.size()).u32(offset).value_or(0);
}

void cfg_block::set_word(std::size_t offset, std::uint16_t value) {
    if (offset > bytes.size() || bytes.size() - offset < 2) return;
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void cfg_block::set_dword(std::size_t offset, std::uint32_t value) {
    if (offset > bytes.size() || bytes.size() - offset < 4) return;
    set_word(offset, static_cast<std::uint16_t>(value & 0xFFFF));
    set_word(offset + 2, static_cast<std::uint16_t>(value >> 16));
}

bool product_code_known(std::uint16_t product) {
    const std::uint8_t mark = static_cast<std::uint8_t>(product & 0xFF);
    const std::uint8_t letter = static_cast<std::uint8_t>(product >> 8);
    return mark == CFG_PRODUCT_MARK && letter >= CFG_FIRST_PRODUCT_LETTER &&
           letter <= CFG_LAST_PRODUCT_LETTER;
}

bool convert_to_current_layout(const cfg_block& block_as_read, bool in_ne_image, cfg_block& current) {
    // Every value comes from the block as it was read, also when the caller
    // converts a block in place.
    const cfg_block stored = block_as_read;
    switch (stored.layout_signature()) {
        case CFG_LAYOUT_C5:
            convert_c5(stored, current);
            return true;
        case CFG_LAYOUT_C4:
            convert_c4(stored, current);
            return true;
        case CFG_LAYOUT_C3:
            convert_c3(stored, in_ne_image, current);
            return true;
        default:
            return false;
    }
}

}  // namespace ne
