// The texts of relocation targets that name something, kept by what they
// name. A relocation section names the same few modules, procedures and
// entries on line after line; looking their names up and writing them in
// their visible form once, not on every line, is most of what such a line
// would cost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace nelist {

class target_text_cache {
public:
    // Texts of up to this many bytes are kept; each is copied as one piece
    // of this size, so the place it goes to needs that much room.
    static constexpr std::size_t TEXT_ROOM = 52;
    // The size of an entry that keeps only the finding that its text is
    // longer than that, so that its names are not looked up twice each time.
    static constexpr std::uint32_t TOO_LONG = ~std::uint32_t{0};

    struct entry {
        std::uint64_t key = NO_KEY;
        std::uint32_t size = 0;
        char8_t text[TEXT_ROOM] = {};
    };

    // The entry that holds the text of `key`, or null.
    const entry* find(std::uint64_t key) const {
        const entry& slot = entries_[slot_of(key)];
        return slot.key == key ? &slot : nullptr;
    }
    // The entry for the text of `key`, which the caller writes; it takes the
    // place of the text that had the same slot.
    entry& replace(std::uint64_t key) {
        entry& slot = entries_[slot_of(key)];
        slot.key = key;
        return slot;
    }

private:
    // No key has every bit set.
    static constexpr std::uint64_t NO_KEY = ~std::uint64_t{0};
    static constexpr int SLOT_BITS = 8;

    // The top bits of a multiplicative hash, so that keys that differ only in
    // their module index or ordinal spread over the slots.
    static std::size_t slot_of(std::uint64_t key) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - SLOT_BITS));
    }

    std::array<entry, std::size_t{1} << SLOT_BITS> entries_;
};

}  // namespace nelist
