/*
 * Reads a version resource as nested blocks and puts the fixed information into words.
 * decode_version_info reads the root with read_version_block, then for_each_child walks three
 * levels down: the root's children, the languages and their strings. Each level is bounded by the
 * end of the block above it, and all levels share one version_info, whose damaged flag any of them
 * may set. The word functions work on the decoded numbers alone and need no resource.
 */
#include "neformat/version_info.h"

#include <cstdio>
#include <functional>
#include <span>

#include "neformat/flag_words.h"

namespace ne {

namespace {

constexpr std::size_t BLOCK_HEADER_SIZE = 4;  // total length, value length

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
constexpr std::size_t align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

std::string_view text_of(byte_view bytes) { return bytes.chars(); }

// Calls `visit` for each child of `parent` in order. A child that does not
// fit its parent ends the walk and marks the information damaged. Each child
// ends after its header and key, so every step moves forward.
void for_each_child(byte_view resource, const version_block& parent, version_info& info,
                    const std::function<void(const version_block&)>& visit) {
    std::size_t at = parent.children;
    // Fewer than 4 bytes left cannot hold a header and are passed over without being called
    // damage.
    while (at + BLOCK_HEADER_SIZE <= parent.end) {
        std::optional<version_block> child = read_version_block(resource, at, parent.end);
        if (!child) {
            // Only this level's walk ends. A bad string stops its own language, and the walk above
            // goes on with the next one.
            info.damaged = true;
            return;
        }
        visit(*child);
        // Rounding may carry `at` past the parent's end, which the loop condition then catches.
        at = align4(child->end);
    }
}

// Each 32-bit half holds two parts, the higher one first: 0x0003000A and 0x00000067 give
// 3.10.0.103.
std::array<std::uint16_t, 4> version_at(byte_view fixed, std::size_t offset) {
    const std::uint32_t high = fixed.u32(offset).value_or(0);
    const std::uint32_t low = fixed.u32(offset + 4).value_or(0);
    return {static_cast<std::uint16_t>(high >> 16), static_cast<std::uint16_t>(high & 0xFFFF),
            static_cast<std::uint16_t>(low >> 16), static_cast<std::uint16_t>(low & 0xFFFF)};
}

byte_view up_to_nul(byte_view bytes) {
    std::string_view chars = bytes.chars();
    std::size_t nul = chars.find('\0');
    return nul == std::string_view::npos ? bytes : *bytes.slice(0, nul);
}

std::string hex_text(std::uint32_t value, int digits) {
    // Room for "0x", the 8 digits a 32-bit value can need, and the NUL. `digits` is a minimum, so
    // a longer value is not cut.
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

// The word at `index` of `words`, or `value` in hexadecimal.
std::string word_or_hex(std::span<const char* const> words, std::uint32_t index, std::uint32_t value, int digits) {
    // The index and the value are separate because an operating system is looked up by its high
    // word but printed in its place in the whole value.
    if (index < words.size() && words[index] != nullptr) return words[index];
    return hex_text(value, digits);
}

std::string word_or_hex(std::span<const char* const> words, std::uint32_t value, int digits) {
    return word_or_hex(words, value, value, digits);
}

constexpr flag_word FILE_FLAG_WORDS[] = {
    {VS_FF_DEBUG, VS_FF_DEBUG, "DEBUG"},
    {VS_FF_PRERELEASE, VS_FF_PRERELEASE, "PRERELEASE"},
    {VS_FF_PATCHED, VS_FF_PATCHED, "PATCHED"},
    {VS_FF_PRIVATEBUILD, VS_FF_PRIVATEBUILD, "PRIVATEBUILD"},
    {VS_FF_INFOINFERRED, VS_FF_INFOINFERRED, "INFOINFERRED"},
    {VS_FF_SPECIALBUILD, VS_FF_SPECIALBUILD, "SPECIALBUILD"},
};

// The high word of the system names the operating system (VOS_DOS ...),
// the low word the window system on it (VOS__WINDOWS16 ...); 0 names none.
constexpr const char* OPERATING_SYSTEM_WORDS[] = {nullptr, "DOS", "OS/2 16-bit", "OS/2 32-bit", "Windows NT",
                                                  "Windows CE"};
constexpr const char* WINDOW_SYSTEM_WORDS[] = {nullptr, "Windows 16-bit", "Presentation Manager 16-bit",
                                               "Presentation Manager 32-bit", "Windows 32-bit"};

// The null keeps STATIC_LIB at index 7; type 6 has no word and is written as 0x00000006.
constexpr const char* FILE_TYPE_WORDS[] = {"Unknown", "APP", "DLL", "DRV", "FONT", "VXD", nullptr, "STATIC_LIB"};

constexpr const char* DRIVER_SUBTYPE_WORDS[] = {
    "Unknown",    "DRV_PRINTER", "DRV_KEYBOARD", "DRV_LANGUAGE", "DRV_DISPLAY",     "DRV_MOUSE",
    "DRV_NETWORK", "DRV_SYSTEM", "DRV_INSTALLABLE", "DRV_SOUND", "DRV_COMM", "DRV_INPUTMETHOD",
    "DRV_VERSIONED_PRINTER"};
constexpr const char* FONT_SUBTYPE_WORDS[] = {"Unknown", "FONT_RASTER", "FONT_VECTOR", "FONT_TRUETYPE"};

}  // namespace

std::string version_file_flags_words(std::uint32_t flags, std::uint32_t mask) {
    // Bits outside the mask are dropped before naming: flags 0x03 under mask 0x01 leave only
    // DEBUG's bit.
    const std::string words = flag_words(flags & mask, FILE_FLAG_WORDS, 8);
    return words.empty() ? "None" : words;
}

std::string version_os_words(std::uint32_t os) {
    if (os == 0) return "Unknown";
    std::string words;
    const std::uint32_t system = os >> 16;
    const std::uint32_t window_system = os & 0xFFFF;
    // For 0x00090001 no word fits system 9, so the result is "0x00090000, Windows 16-bit".
    if (system != 0) words = word_or_hex(OPERATING_SYSTEM_WORDS, system, os & 0xFFFF0000, 8);
    if (window_system != 0) {
        if (!words.empty()) words += ", ";
        words += word_or_hex(WINDOW_SYSTEM_WORDS, window_system, window_system, 8);
    }
    return words;
}

std::string version_file_type_word(std::uint32_t type) { return word_or_hex(FILE_TYPE_WORDS, type, 8); }

std::optional<std::string> version_file_subtype_word(std::uint32_t type, std::uint32_t subtype) {
    switch (type) {
    case VFT_DRV:
        return word_or_hex(DRIVER_SUBTYPE_WORDS, subtype, 8);
    case VFT_FONT:
        return word_or_hex(FONT_SUBTYPE_WORDS, subtype, 8);
    case VFT_VXD:
        return hex_text(subtype, 4);
    default:
        return std::nullopt;
    }
}

std::optional<version_block> read_version_block(byte_view resource, std::size_t offset,
                                                std::size_t limit) {
    // Holding the limit within the resource is what lets the slices below be used without a check.
    if (limit > resource.size()) limit = resource.size();
    auto total = resource.u16(offset);
    auto value_length = resource.u16(offset + 2);
    if (!total || !value_length) return std::nullopt;
    version_block block;
    block.end = offset + *total;
    // A total under 4 would end the block inside its own header and make the key length below
    // wrap.
    if (*total < BLOCK_HEADER_SIZE || block.end > limit) return std::nullopt;

    const std::size_t key_at = offset + BLOCK_HEADER_SIZE;
    // The search covers this block's bytes only, so a NUL in the next block cannot end this key.
    const std::string_view rest = resource.slice(key_at, block.end - key_at)->chars();
    const std::size_t nul = rest.find('\0');
    if (nul == std::string_view::npos) return std::nullopt;
    block.key = *resource.slice(key_at, nul);

    // For the root, the key starts at 4 and its 15 characters and NUL end at 20, already a
    // multiple of 4. A "StringFileInfo" block at 72 ends its key at 91, so its value starts at 92.
    const std::size_t value_at = align4(key_at + nul + 1);
    // The first test must come first, since the subtraction would wrap for a value that starts
    // past the end.
    if (value_at > block.end || *value_length > block.end - value_at) {
        // A block without a value may end before its key's padding; one
        // whose value runs past its end lies about its length.
        if (*value_length != 0) return std::nullopt;
        // Children placed at the end make the walk find none.
        block.children = block.end;
        return block;
    }
    block.value = *resource.slice(value_at, *value_length);
    block.children = align4(value_at + *value_length);
    return block;
}

std::optional<version_info> decode_version_info(byte_view resource) {
    std::optional<version_block> root = read_version_block(resource, 0, resource.size());
    // A root that cannot be read gives nothing at all, whereas a bad block below it only marks the
    // information damaged.
    if (!root || text_of(root->key) != VS_VERSION_INFO_KEY) return std::nullopt;

    version_info info;
    // The size is checked along with the signature, so the fields read below all lie inside the
    // value. Without them the strings are still listed.
    if (root->value.size() >= VS_FIXED_INFO_SIZE && root->value.u32(0) == VS_FIXED_SIGNATURE) {
        info.has_fixed_info = true;
        info.file_version = version_at(root->value, 8);
        info.product_version = version_at(root->value, 16);
        info.file_flags_mask = root->value.u32(24).value_or(0);
        info.file_flags = root->value.u32(28).value_or(0);
        info.file_os = root->value.u32(32).value_or(0);
        info.file_type = root->value.u32(36).value_or(0);
        info.file_subtype = root->value.u32(40).value_or(0);
    }
    for_each_child(resource, *root, info, [&](const version_block& child) {
        // VarFileInfo (the translations) is not listed.
        if (text_of(child.key) != STRING_FILE_INFO_KEY) return;
        for_each_child(resource, child, info, [&](const version_block& table) {
            version_language language{table.key, {}};
            for_each_child(resource, table, info, [&](const version_block& string) {
                // The value's length may take in its NUL and bytes after it, so the text is cut
                // there.
                language.strings.push_back({string.key, up_to_nul(string.value)});
            });
            // Added after its walk even when that stopped early, so the strings read before the
            // damage are kept.
            info.languages.push_back(std::move(language));
        });
    });
    return info;
}

}  // namespace ne
