/*
 * Decodes font headers and font directories, which share one metrics layout read by
 * decode_font_metrics. A font resource reaches its device and face names through offsets stored in
 * the metrics, while a directory entry has the two names directly behind its fixed part. Both go
 * through name_at, whose state tells a whole name from one that is cut or out of range. The
 * directory walk relies on that state to know where the next entry starts.
 */
#include "neformat/font_resource.h"

#include <optional>
#include <string_view>

namespace ne {

namespace {

constexpr std::size_t COPYRIGHT_OFFSET = 6;
constexpr std::size_t COPYRIGHT_SIZE = 60;

// The bytes of `bytes` from `offset` up to the first NUL, and whether one was found.
font_name name_at(byte_view bytes, std::uint64_t offset) {
    font_name name;
    // Offset 0 means no name is given, so the name keeps its default state instead of taking the
    // header's first bytes as text.
    if (offset == 0) return name;
    if (offset >= bytes.size()) {
        name.state = font_name_state::outside;
        return name;
    }
    const byte_view rest = bytes.tail(static_cast<std::size_t>(offset));
    const std::size_t nul = rest.chars().find('\0');
    if (nul == std::string_view::npos) {
        // The text up to the end is still handed over, with the state warning that no NUL closed
        // it.
        name.text = rest;
        name.state = font_name_state::unterminated;
    } else {
        name.text = *rest.slice(0, nul);
        name.state = font_name_state::whole;
    }
    return name;
}

byte_view up_to_nul(byte_view bytes) {
    const std::size_t nul = bytes.chars().find('\0');
    return nul == std::string_view::npos ? bytes : *bytes.slice(0, nul);
}

}  // namespace

font_metrics decode_font_metrics(byte_view header) {
    // A field beyond the end of the bytes reads as 0, so these helpers accept a header of whatever
    // length.
    auto w = [&](std::size_t at) { return header.u16(at).value_or(0); };
    auto b = [&](std::size_t at) { return header.u8(at).value_or(0); };
    auto d = [&](std::size_t at) { return header.u32(at).value_or(0); };
    font_metrics m;
    m.version = w(0);
    m.size = d(2);
    m.copyright = up_to_nul(header.slice(COPYRIGHT_OFFSET, COPYRIGHT_SIZE).value_or(header.tail(COPYRIGHT_OFFSET)));
    m.type = w(66);
    m.points = w(68);
    m.vertical_resolution = w(70);
    m.horizontal_resolution = w(72);
    m.ascent = w(74);
    m.italic = b(80);
    m.underline = b(81);
    m.strike_out = b(82);
    // The fields are packed, with words at odd offsets such as 83 and 91, so each is read by its
    // byte offset.
    m.weight = w(83);
    m.character_set = b(85);
    m.pixel_width = w(86);
    m.pixel_height = w(88);
    m.pitch_and_family = b(90);
    m.average_width = w(91);
    m.maximum_width = w(93);
    m.first_character = b(95);
    m.last_character = b(96);
    m.default_character = b(97);
    m.break_character = b(98);
    m.device_offset = d(101);
    m.face_offset = d(105);
    return m;
}

font_header decode_font_header(byte_view resource) {
    font_header font;
    const std::uint16_t version = resource.u16(0).value_or(0);
    // The version decides how long the header must be, so it is read ahead of the size check; a
    // resource too short for it counts as version 0.
    font.header_size = version >= FONT_VERSION_3 ? FONT_HEADER_SIZE_3 : FONT_HEADER_SIZE;
    if (resource.size() < font.header_size) return font;
    font.whole = true;
    font.metrics = decode_font_metrics(resource);
    // Name offsets count from the start of the resource, so the whole resource is passed, not just
    // the header.
    font.device = name_at(resource, font.metrics.device_offset);
    font.face = name_at(resource, font.metrics.face_offset);
    return font;
}

font_directory decode_font_directory(byte_view resource) {
    font_directory directory;
    const std::optional<std::uint16_t> count = resource.u16(0);
    if (!count) {
        directory.cut_short = true;
        return directory;
    }
    directory.count = *count;
    // Each entry takes at least its ordinal, its fixed part and two NULs,
    // so the walk ends within the bytes whatever the count says.
    std::size_t at = 2;
    // The count is kept as stored, so after a cut it can exceed the number of entries.
    for (std::uint16_t i = 0; i < directory.count; ++i) {
        const std::optional<std::uint16_t> ordinal = resource.u16(at);
        const std::optional<byte_view> fixed = resource.slice(at + 2, FONT_DIRECTORY_ENTRY_SIZE);
        if (!ordinal || !fixed) {
            directory.cut_short = true;
            return directory;
        }
        font_directory_entry entry;
        entry.ordinal = *ordinal;
        entry.metrics = decode_font_metrics(*fixed);
        at += 2 + FONT_DIRECTORY_ENTRY_SIZE;
        // Here at is past 0, so name_at cannot mistake the position for an absent name. An empty
        // name is still whole and advances the walk by its NUL alone.
        const font_name device = name_at(resource, at);
        // Without a closing NUL the start of the face name is unknown, so the walk has to stop.
        if (device.state != font_name_state::whole) {
            directory.cut_short = true;
            return directory;
        }
        at += device.text.size() + 1;
        const font_name face = name_at(resource, at);
        if (face.state != font_name_state::whole) {
            directory.cut_short = true;
            return directory;
        }
        at += face.text.size() + 1;
        entry.device_name = device.text;
        entry.face_name = face.text;
        // Reached only after both names are whole, so a cut entry is left out entirely.
        directory.entries.push_back(entry);
    }
    return directory;
}

}  // namespace ne
