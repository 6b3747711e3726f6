/*
 * Assembles a file from parts in the order they were added. build() first sizes and places each
 * part and notes the labelled ones in a `layout`, then encodes the parts with it, so a field can
 * point at a part before or after its own. The length computed for a part in the first pass must
 * equal what its encoder returns in the second. Configuration blocks are encoded within their
 * stub, P3 image or NE segment, and their positions are reported under the part's label. Patches
 * and the cut come last and act on the finished bytes.
 */
#include "tests/builder/extender_builder.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

namespace nebuild {

// The label is looked up during build(), so it may name a part added later. An empty label leaves
// the field at its fallback.
place to_part(std::string label) { return place{std::move(label), std::nullopt}; }

// Goes into the field unchanged, and a raw 0 counts as a value: it does not select the fallback.
place raw_value(std::uint32_t value) { return place{"", value}; }

namespace {

// Overwrites what is there and appends the rest.
void write_at(bytes& out, std::size_t offset, const bytes& raw) {
    if (out.size() < offset) out.resize(offset, 0);
    // Four bytes written at 8 into a vector of 10 replace two and append two. Written at 12, they
    // first cause two zeros to be added and are then all appended.
    const std::size_t overwritten = std::min(raw.size(), out.size() - offset);
    std::copy_n(raw.begin(), overwritten, out.begin() + static_cast<std::ptrdiff_t>(offset));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(overwritten), raw.end());
}

// The older configuration layouts store a 16-bit offset with segment 0, so 65535 still fits and
// 65536 throws.
std::uint16_t far_offset(std::uint32_t at) {
    if (at > 0xFFFF) throw std::length_error("a far address reaches 64 KB at most");
    return static_cast<std::uint16_t>(at);
}

// `header` zero bytes followed by the parts, sized once (GCC 12 misreads a
// vector grown by insert after a sized construction).
bytes header_then(std::size_t header, std::initializer_list<const bytes*> parts) {
    std::size_t length = header;
    for (const bytes* p : parts) length += p->size();
    bytes out(length, 0);
    auto at = out.begin() + static_cast<std::ptrdiff_t>(header);
    for (const bytes* p : parts) at = std::copy(p->begin(), p->end(), at);
    return out;
}

constexpr std::size_t MZ_HEADER_BYTES = 64;
// The four letters, a 16-bit header size and two 32-bit sizes: 4 + 2 + 4 + 4.
constexpr std::size_t SYM1_HEADER_BYTES = 14;
constexpr std::size_t EXTENDER_HEADER_BYTES = 128;  // P2 and P3
constexpr std::size_t DLLD_BYTES = 16;              // the header and each entry

}  // namespace

// Stored as a 16-bit length and the text, without a terminator. `at` counts from the start of the
// block; encode() turns it into an address, so the layout and base may still change after this
// call.
config_block& config_block::switches(std::uint32_t at, const std::string& text) {
    bytes stored;
    put_u16(stored, static_cast<std::uint16_t>(text.size()));
    put_text(stored, text);
    switches_ = placed_text{at, std::move(stored)};
    return *this;
}

// Unlike the switches, this text has no length word and ends with a zero byte.
config_block& config_block::version(std::uint32_t at, const std::string& text) {
    bytes stored;
    put_text(stored, text);
    put_u8(stored, 0);
    version_ = placed_text{at, std::move(stored)};
    return *this;
}

config_block& config_block::word(std::size_t offset, std::uint16_t value) {
    bytes raw;
    put_u16(raw, value);
    return raw_bytes(offset, raw);
}

config_block& config_block::dword(std::size_t offset, std::uint32_t value) {
    bytes raw;
    put_u32(raw, value);
    return raw_bytes(offset, raw);
}

// The offset word is stored before the segment word, the reverse of the parameter order.
config_block& config_block::far_address(std::size_t offset, std::uint16_t segment, std::uint16_t offset_word) {
    bytes raw;
    put_u16(raw, offset_word);
    put_u16(raw, segment);
    return raw_bytes(offset, raw);
}

// Kept in call order and applied at the end of encode(), so these bytes override the regular
// fields, and a later call wins where two overlap.
config_block& config_block::raw_bytes(std::size_t offset, bytes raw) {
    raw_.emplace_back(offset, std::move(raw));
    return *this;
}

bytes config_block::encode() const {
    // The starting size is a minimum: a text or raw bytes placed further on make the block longer.
    bytes out(CONFIG_BLOCK_BYTES, 0);
    set_u16(out, 0x32, layout);
    set_u16(out, 0x38, product);
    const bool current = layout == CFG_C5;
    // The older layouts use 0x3A for the far address of the switches, so the base is stored for
    // CFG_C5 alone.
    if (current) set_u32(out, 0x3A, base);
    // The text goes in before its address, so the address survives if the two overlap.
    if (switches_) {
        write_at(out, switches_->at, switches_->stored);
        // This layout stores a 32-bit address counted from the base: with base 0x1000, a text at
        // 0x80 is stored as 0x1080.
        if (current) {
            set_u32(out, 0x3E, base + switches_->at);
        } else {
            set_u16(out, 0x3A, far_offset(switches_->at));
            set_u16(out, 0x3C, 0);
        }
    }
    if (version_) {
        write_at(out, version_->at, version_->stored);
        // Far addresses take 4 bytes each from 0x3A on, which puts the fourth at 0x3A + 3 * 4 =
        // 0x46.
        if (current) {
            set_u32(out, 0x4A, base + version_->at);
        } else {
            // The fourth far address of the older layouts.
            set_u16(out, 0x46, far_offset(version_->at));
            set_u16(out, 0x48, 0);
        }
    }
    for (const auto& [offset, raw] : raw_) write_at(out, offset, raw);
    return out;
}

config_block block_in_layout(std::uint16_t layout) {
    config_block block;
    block.layout = layout;
    return block;
}

segment config_segment(const config_block& block) {
    segment s;
    s.data = block.encode();
    // The allocation equals the stored length, so the segment asks for no memory beyond the block.
    s.minalloc = static_cast<std::uint16_t>(s.data.size());
    return s;
}

std::uint32_t bound_file::position(const std::string& label) const {
    auto found = positions.find(label);
    if (found == positions.end()) throw std::invalid_argument("no part labelled " + label);
    return found->second;
}

// Also throws for a labelled part that holds no block, because build() records just the blocks it
// finds.
std::uint32_t bound_file::block_position(const std::string& label) const {
    auto found = block_positions.find(label);
    if (found == block_positions.end()) throw std::invalid_argument("no block in the part labelled " + label);
    return found->second;
}

extender_builder& extender_builder::stub(dos_stub s, std::string label) {
    parts_.push_back({std::move(s), std::move(label)});
    return *this;
}

extender_builder& extender_builder::sym1(sym1_block b, std::string label) {
    parts_.push_back({std::move(b), std::move(label)});
    return *this;
}

extender_builder& extender_builder::fsym(fsym_block b, std::string label) {
    parts_.push_back({std::move(b), std::move(label)});
    return *this;
}

extender_builder& extender_builder::p2(p2_image image, std::string label) {
    parts_.push_back({std::move(image), std::move(label)});
    return *this;
}

extender_builder& extender_builder::p3(p3_image image, std::string label) {
    parts_.push_back({std::move(image), std::move(label)});
    return *this;
}

extender_builder& extender_builder::directory(dll_directory d, std::string label) {
    parts_.push_back({std::move(d), std::move(label)});
    return *this;
}

extender_builder& extender_builder::ne(const ne_builder& image, std::string label) {
    // Works on a copy, so the caller's builder keeps its settings. The image is laid out now, from
    // 0, and later changes to the caller's builder do not reach it; build() moves it to its place
    // in the file.
    ne_builder bare_image = image;
    bare_image.bare();
    parts_.push_back({ne_part{bare_image.build_image()}, std::move(label)});
    return *this;
}

extender_builder& extender_builder::raw(bytes raw_part, std::string label) {
    parts_.push_back({std::move(raw_part), std::move(label)});
    return *this;
}

// `offset` is a position in the finished file. A patch that reaches past the end makes the file
// longer.
extender_builder& extender_builder::patch_bytes(std::uint32_t offset, bytes raw_part) {
    patches_.emplace_back(offset, std::move(raw_part));
    return *this;
}

extender_builder& extender_builder::cut_at(std::uint32_t length) {
    cut_at_ = length;
    return *this;
}

namespace {

// The laid-out file as the parts are encoded: where each labelled part is.
struct layout {
    std::map<std::string, std::uint32_t> positions;
    std::map<std::string, std::uint32_t> lengths;
    // The default target of a stub's new-header field.
    std::optional<std::uint32_t> first_ne;

    const std::uint32_t& lookup(const std::map<std::string, std::uint32_t>& table,
                                const std::string& label) const {
        auto found = table.find(label);
        if (found == table.end()) throw std::invalid_argument("no part labelled " + label);
        return found->second;
    }
    // A file position.
    std::uint32_t absolute(const place& p, std::uint32_t fallback) const {
        // A raw value wins over a label, and the fallback serves when neither is given.
        if (p.raw) return *p.raw;
        if (!p.label.empty()) return lookup(positions, p.label);
        return fallback;
    }
    // A distance from `from`, as a 32-bit field holds it.
    std::uint32_t distance(const place& p, std::uint32_t from, std::uint32_t fallback) const {
        if (p.raw) return *p.raw;
        // A target before `from` wraps around: position 100 seen from 300 gives 0xFFFFFF38, which
        // is -200 in 32 bits.
        if (!p.label.empty()) return lookup(positions, p.label) - from;
        return fallback;
    }
};

std::size_t stub_module_start(const dos_stub& s) {
    // At least 64 bytes, so that the field at 0x3C fits even if e_cparhdr says less: 2 paragraphs
    // still give 64, while 6 give 96. The stored e_cparhdr is not adjusted.
    return std::max<std::size_t>(MZ_HEADER_BYTES, std::size_t{s.e_cparhdr} * 16);
}

std::size_t block_length(const std::optional<config_block>& block) {
    // Encoded just to be measured, since texts and raw bytes can lengthen a block.
    return block ? block->encode().size() : 0;
}

unsigned sector_shift(const ne_image& image) {
    const auto header = ne::decode_ne_header(ne::byte_view(image.file));
    // Only the low byte counts, and the cap of 16 keeps the shifts made with it in range. Without
    // a readable header the shift is 0, which means units of one byte.
    return std::min<unsigned>(header ? header->ne_align & 0xFF : 0, 16);
}

bytes encode_stub(const dos_stub& s, const layout& where) {
    const bytes block = s.block ? s.block->encode() : bytes{};
    // The block comes directly after the header; build() relies on this when it reports the
    // block's position.
    bytes out = header_then(stub_module_start(s), {&block, &s.load_module});
    const std::uint32_t size = static_cast<std::uint32_t>(out.size());
    set_u16(out, 0x00, s.signature);
    // The bytes used in the last 512-byte page, then the pages rounded up: 1000 bytes give 488 and
    // 2, and 1024 bytes give 0 and 2.
    set_u16(out, 0x02, s.e_cblp.value_or(static_cast<std::uint16_t>(size % 512)));
    set_u16(out, 0x04, s.e_cp.value_or(static_cast<std::uint16_t>((size + 511) / 512)));
    set_u16(out, 0x08, s.e_cparhdr);
    set_u16(out, 0x18, s.e_lfarlc);
    // The first NE part need not follow this stub directly; without any NE part the field is 0.
    set_u32(out, 0x3C, where.absolute(s.new_header, where.first_ne.value_or(0)));
    return out;
}

bytes encode_sym1(const sym1_block& b) {
    bytes out;
    put_text(out, "SYM1");
    put_u16(out, b.header_size.value_or(SYM1_HEADER_BYTES));
    put_u32(out, b.symbols_size.value_or(static_cast<std::uint32_t>(b.symbols.size())));
    put_u32(out, b.further_size.value_or(0));
    out.insert(out.end(), b.symbols.begin(), b.symbols.end());
    return out;
}

bytes encode_fsym(const fsym_block& b) {
    bytes out;
    put_text(out, "FSYM");
    out.insert(out.end(), b.body.begin(), b.body.end());
    return out;
}

bytes encode_p2(const p2_image& image, std::uint32_t at, const layout& where) {
    bytes out = header_then(EXTENDER_HEADER_BYTES, {&image.body});
    const std::uint32_t length = static_cast<std::uint32_t>(out.size());
    set_u16(out, 0x00, 0x3250);
    // By default the next header is expected right behind this part, at a distance equal to the
    // part's length.
    set_u32(out, 0x06, where.distance(image.next, at, length));
    set_u32(out, 0x2E, where.distance(image.appended, at, 0));
    std::uint32_t appended_length = 0;
    // Only a label tells the length of the appended part. With a raw place the field is 0 unless
    // `appended_length` is set.
    if (!image.appended.label.empty()) appended_length = where.lookup(where.lengths, image.appended.label);
    set_u32(out, 0x32, image.appended_length.value_or(appended_length));
    return out;
}

bytes encode_p3(const p3_image& image, std::uint32_t at, const layout& where) {
    const bytes block = image.block ? image.block->encode() : bytes{};
    bytes out = header_then(EXTENDER_HEADER_BYTES, {&block, &image.body});
    const std::uint32_t length = static_cast<std::uint32_t>(out.size());
    set_u16(out, 0x00, 0x3350);
    set_u16(out, 0x02, image.segments);
    set_u32(out, 0x06, where.distance(image.next, at, length));
    // The block lies right behind the header, so the default is the header's length; it is stored
    // even if there is no block.
    set_u32(out, 0x26, image.block_distance.value_or(EXTENDER_HEADER_BYTES));
    out[0x72] = image.packed ? 0x01 : 0x00;
    return out;
}

bytes encode_directory(const dll_directory& d, const layout& where) {
    bytes out;
    put_text(out, "DLLD");
    put_u16(out, d.header_size.value_or(DLLD_BYTES));
    put_u16(out, d.entry_count.value_or(static_cast<std::uint16_t>(d.entries.size())));
    // The letters and two 16-bit fields fill 8 bytes; zeros bring the header to 16.
    out.resize(DLLD_BYTES, 0);
    for (const dll_entry& entry : d.entries) {
        bytes name(entry.name.begin(), entry.name.end());
        // Cut or padded to 8 bytes: a five-letter name gets three zeros, and one of eight letters
        // has no terminator.
        name.resize(8, 0);
        out.insert(out.end(), name.begin(), name.end());
        put_u32(out, where.absolute(entry.image, 0));
        put_u32(out, 0);
    }
    return out;
}

// Segment sectors and the non-resident table offset are file offsets: an
// image laid out from 0 moves them by its place in the file.
bytes relocate_ne(const ne_image& image, std::uint32_t origin) {
    // The image starts with its NE header, so table offsets from the header serve directly as
    // indexes into `out`.
    bytes out = image.file;
    const auto header = ne::decode_ne_header(ne::byte_view(out));
    if (!header) throw std::length_error("an NE part without a whole header");
    const unsigned shift = sector_shift(image);
    for (std::size_t i = 0; i < header->ne_cseg; ++i) {
        const std::size_t at = header->ne_segtab + i * ne::segment_entry::SIZE;
        const auto sector = ne::byte_view(out).u16(at);
        // Sector 0 marks a segment without data in the file and must stay 0.
        if (!sector || *sector == 0) continue;
        // Nothing is lost in the shift, because build() starts NE parts on a whole sector unit.
        // With a shift of 4, sector 5 in an image at 0x200 becomes 5 + 0x20 = 0x25.
        const std::uint32_t moved = *sector + (origin >> shift);
        if (moved > 0xFFFF) throw std::length_error("a segment sector beyond 16 bits");
        set_u16(out, at, static_cast<std::uint16_t>(moved));
    }
    // This offset is in bytes, not sectors, so the origin is added unshifted; 0 stays 0.
    if (header->ne_nrestab != 0) set_u32(out, 0x2C, header->ne_nrestab + origin);
    return out;
}

}  // namespace

bound_file extender_builder::build() const {
    bound_file built;
    layout where;
    std::vector<std::uint32_t> starts;
    std::vector<std::size_t> lengths;

    // Lengths do not depend on positions, so one pass places every part.
    std::uint32_t next = 0;
    for (const part& p : parts_) {
        std::size_t length = 0;
        std::visit(
            [&](const auto& what) {
                using kind = std::decay_t<decltype(what)>;
                if constexpr (std::is_same_v<kind, dos_stub>) {
                    length = stub_module_start(what) + block_length(what.block) + what.load_module.size();
                } else if constexpr (std::is_same_v<kind, sym1_block>) {
                    length = SYM1_HEADER_BYTES + what.symbols.size();
                } else if constexpr (std::is_same_v<kind, fsym_block>) {
                    length = 4 + what.body.size();
                } else if constexpr (std::is_same_v<kind, p2_image>) {
                    length = EXTENDER_HEADER_BYTES + what.body.size();
                } else if constexpr (std::is_same_v<kind, p3_image>) {
                    length = EXTENDER_HEADER_BYTES + block_length(what.block) + what.body.size();
                } else if constexpr (std::is_same_v<kind, dll_directory>) {
                    length = DLLD_BYTES * (1 + what.entries.size());
                } else if constexpr (std::is_same_v<kind, ne_part>) {
                    const std::uint64_t unit = std::uint64_t{1} << sector_shift(what.image);
                    // Rounds up to the image's sector unit: with units of 16, 1000 becomes 1008.
                    // This must happen before `next` is stored in `starts` and `positions`, and
                    // relocate_ne() depends on it.
                    next = static_cast<std::uint32_t>((next + unit - 1) / unit * unit);
                    length = what.image.file.size();
                    if (!where.first_ne) where.first_ne = next;
                } else {
                    length = what.size();
                }
            },
            p.what);
        starts.push_back(next);
        lengths.push_back(length);
        // A part without a label is placed like the others, but no field can refer to it by name.
        if (!p.label.empty()) {
            if (!where.positions.emplace(p.label, next).second) {
                throw std::invalid_argument("two parts labelled " + p.label);
            }
            where.lengths.emplace(p.label, static_cast<std::uint32_t>(length));
        }
        next += static_cast<std::uint32_t>(length);
    }

    bytes& file = built.file;
    // Zeros also fill the gaps left by the alignment of NE parts.
    file.assign(next, 0);
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        const part& p = parts_[i];
        const std::uint32_t at = starts[i];
        std::optional<std::uint32_t> block_at;
        bytes encoded = std::visit(
            [&](const auto& what) -> bytes {
                using kind = std::decay_t<decltype(what)>;
                if constexpr (std::is_same_v<kind, dos_stub>) {
                    if (what.block) block_at = at + static_cast<std::uint32_t>(stub_module_start(what));
                    return encode_stub(what, where);
                } else if constexpr (std::is_same_v<kind, sym1_block>) {
                    return encode_sym1(what);
                } else if constexpr (std::is_same_v<kind, fsym_block>) {
                    return encode_fsym(what);
                } else if constexpr (std::is_same_v<kind, p2_image>) {
                    return encode_p2(what, at, where);
                } else if constexpr (std::is_same_v<kind, p3_image>) {
                    if (what.block) block_at = at + static_cast<std::uint32_t>(EXTENDER_HEADER_BYTES);
                    return encode_p3(what, at, where);
                } else if constexpr (std::is_same_v<kind, dll_directory>) {
                    return encode_directory(what, where);
                } else if constexpr (std::is_same_v<kind, ne_part>) {
                    // For an NE part the block is taken to be the data of the first segment;
                    // offset 0 means that segment has none.
                    if (!what.image.segment_offsets.empty() && what.image.segment_offsets[0] != 0) {
                        block_at = at + what.image.segment_offsets[0];
                    }
                    return relocate_ne(what.image, at);
                } else {
                    return what;
                }
            },
            p.what);
        write_at(file, at, encoded);
        if (!p.label.empty()) {
            built.positions.emplace(p.label, at);
            if (block_at) built.block_positions.emplace(p.label, *block_at);
        }
    }

    // Patches run in call order over the encoded parts, so the last one wins where they overlap.
    for (const auto& [offset, raw_part] : patches_) write_at(file, offset, raw_part);
    // Only shortens, and runs after the patches, so it also trims what they appended. Recorded
    // positions stay as they were and may lie past the new end.
    if (cut_at_ && *cut_at_ < file.size()) file.resize(*cut_at_);
    return built;
}

}  // namespace nebuild
