/*
 * Turns a description into CodeView bytes in two passes. The free functions fill only a
 * subsection's data; its directory entry is written later from its type, module index and data
 * length. build_image() first gives each subsection and directory an offset from the base, then
 * encodes the directories with those offsets and joins the pieces in the same order. A value set
 * to lie changes only the stored field and never moves anything, so the rest of the block stays
 * well placed. Directories name subsections by the order of the subsection() calls.
 */
#include "tests/builder/codeview_builder.h"

#include <stdexcept>

namespace nebuild {

namespace {

// Four signature bytes and one 32-bit value; the base header and the trailer both have this size.
constexpr std::size_t SIGNATURE_SIZE = 8;
// Type, module index, 32-bit offset and 16-bit size: 2 + 2 + 4 + 2. It must match what
// older_directory() writes, because the layout is computed from it.
constexpr std::size_t OLDER_ENTRY_SIZE = 10;
constexpr std::size_t NB07_HEADER_SIZE = 16;
constexpr std::size_t NB07_ENTRY_SIZE = 12;
constexpr std::uint16_t PUB16_RECORD = 0x0103;  // the record type of a 16-bit public symbol

// Four signature bytes, cut or padded with zeros.
void put_signature(bytes& out, std::string text) {
    text.resize(4, '\0');
    put_text(out, text);
}

// A length byte, then the characters without a terminator. `length` replaces only the byte: the
// whole name is still written, so what follows does not move.
void put_name(bytes& out, const std::string& name, std::optional<std::uint8_t> length) {
    if (name.size() > 255) throw std::length_error("CodeView name over 255 characters");
    put_u8(out, length.value_or(static_cast<std::uint8_t>(name.size())));
    put_text(out, name);
}

// Only grows: bytes already past `size` are kept.
void pad_to(bytes& out, std::size_t size) {
    if (out.size() < size) out.resize(size, 0);
}

std::uint32_t size32(std::size_t size) { return static_cast<std::uint32_t>(size); }

// The space the header really takes. A false `header_size` does not enter here, so it cannot shift
// the entries.
std::size_t nb07_header_length(const cv_directory& d) { return NB07_HEADER_SIZE + d.header_padding; }

std::size_t nb07_entry_length(const cv_directory& d) { return NB07_ENTRY_SIZE + d.entry_padding; }

cv_subsection empty_subsection(std::uint16_t type) {
    cv_subsection s;
    s.type = type;
    return s;
}

}  // namespace

cv_subsection& cv_subsection::with_offset(std::uint32_t value) {
    offset = value;
    return *this;
}

cv_subsection& cv_subsection::with_size(std::uint32_t value) {
    size = value;
    return *this;
}

cv_subsection older_module_subsection(const cv_older_module& m) {
    cv_subsection s = empty_subsection(CV_OLDER_MODULE);
    put_u16(s.data, m.segment);
    put_u16(s.data, m.offset);
    put_u16(s.data, m.size);
    put_u16(s.data, 0);  // overlay number
    put_u16(s.data, 0);  // library index
    put_u8(s.data, 1);   // segment count
    put_u8(s.data, 0);
    put_name(s.data, m.name, m.name_length);
    return s;
}

cv_subsection module_subsection(const cv_module& m) {
    cv_subsection s = empty_subsection(CV_MODULE);
    put_u16(s.data, 0);  // overlay number
    put_u16(s.data, 0);  // library index
    // A false count leaves the ranges alone: each one in `segments` is still written.
    put_u16(s.data, m.segment_count.value_or(static_cast<std::uint16_t>(m.segments.size())));
    put_text(s.data, "CV");  // debugging style
    for (const cv_code_range& r : m.segments) {
        put_u16(s.data, r.segment);
        put_u16(s.data, 0);
        put_u32(s.data, r.offset);
        put_u32(s.data, r.size);
    }
    put_name(s.data, m.name, m.name_length);
    return s;
}

// The records are packed without a count or padding, so only the directory entry's size tells
// where they end. A two-letter name makes a record of 6 + 1 + 2 = 9 bytes.
cv_subsection publics_subsection(const std::vector<cv_public>& publics, std::uint16_t type) {
    cv_subsection s = empty_subsection(type);
    for (const cv_public& p : publics) {
        put_u16(s.data, p.offset);
        put_u16(s.data, p.segment);
        put_u16(s.data, p.type);
        put_name(s.data, p.name, p.name_length);
    }
    return s;
}

cv_subsection global_publics_subsection(const cv_global_publics& g) {
    // The records are built apart because the header before them stores their total size.
    bytes records;
    for (const cv_public& p : g.publics) {
        std::size_t start = records.size();
        // Five 16-bit fields and the name's length byte make 11, rounded up to a multiple of 4. A
        // six-letter name needs 17 bytes, so `length` is 20: the record length field says 18 and
        // pad_to() adds three zeros.
        std::size_t length = (11 + p.name.size() + 3) & ~std::size_t{3};
        put_u16(records, static_cast<std::uint16_t>(length - 2));  // the record length after it
        put_u16(records, PUB16_RECORD);
        put_u16(records, p.offset);
        put_u16(records, p.segment);
        put_u16(records, p.type);
        put_name(records, p.name, p.name_length);
        pad_to(records, start + length);
    }
    cv_subsection s = empty_subsection(CV_GLOBAL_PUBLICS);
    put_u16(s.data, 0);  // symbol hash function
    put_u16(s.data, 0);  // address hash function
    put_u32(s.data, g.symbols_size.value_or(size32(records.size())));
    put_u32(s.data, 0);  // symbol hash size
    put_u32(s.data, 0);  // address hash size
    s.data.insert(s.data.end(), records.begin(), records.end());
    return s;
}

cv_subsection pcode_subsection() {
    cv_subsection s = empty_subsection(CV_PCODE);
    s.data.assign(4, 0);
    return s;
}

cv_directory directory_of(std::vector<std::size_t> subsections) {
    // The empty braces stand for `next` and the four header values in declaration order, so a
    // field inserted among them in the struct must be added here too.
    return cv_directory{std::move(subsections), {}, {}, {}, {}, {}};
}

cv_directory& cv_directory::with_next(std::size_t index) {
    next = index;
    return *this;
}

cv_directory& cv_directory::with_padding(std::size_t header_bytes, std::size_t entry_bytes) {
    header_padding = header_bytes;
    entry_padding = entry_bytes;
    return *this;
}

cv_directory& cv_directory::with_header_size(std::uint16_t value) {
    header_size = value;
    return *this;
}

cv_directory& cv_directory::with_entry_size(std::uint16_t value) {
    entry_size = value;
    return *this;
}

cv_directory& cv_directory::with_entry_count(std::uint32_t value) {
    entry_count = value;
    return *this;
}

cv_directory& cv_directory::with_next_offset(std::uint32_t value) {
    next_offset = value;
    return *this;
}

codeview_builder::codeview_builder(std::string signature) : signature_(std::move(signature)) {}

codeview_builder& codeview_builder::subsection(cv_subsection s) {
    subsections_.push_back(std::move(s));
    return *this;
}

codeview_builder& codeview_builder::directory(cv_directory d) {
    directories_.push_back(std::move(d));
    return *this;
}

codeview_builder& codeview_builder::directory_first() {
    directory_first_ = true;
    return *this;
}

codeview_builder& codeview_builder::before_base(bytes raw) {
    before_base_ = std::move(raw);
    return *this;
}

codeview_builder& codeview_builder::trailer_signature(std::string text) {
    trailer_signature_ = std::move(text);
    return *this;
}

codeview_builder& codeview_builder::trailer_distance(std::uint32_t value) {
    trailer_distance_ = value;
    return *this;
}

codeview_builder& codeview_builder::directory_offset(std::uint32_t value) {
    directory_offset_ = value;
    return *this;
}

codeview_builder& codeview_builder::entry_count(std::uint16_t value) {
    entry_count_ = value;
    return *this;
}

// Needs image.subsection_offsets filled for every subsection, since entry i takes its default
// offset from there.
bytes codeview_builder::older_directory(const cv_image& image) const {
    bytes out;
    put_u16(out, entry_count_.value_or(static_cast<std::uint16_t>(subsections_.size())));
    for (std::size_t i = 0; i < subsections_.size(); ++i) {
        const cv_subsection& s = subsections_[i];
        put_u16(out, s.type);
        put_u16(out, s.module_index);
        put_u32(out, s.offset.value_or(image.subsection_offsets[i]));
        put_u16(out, static_cast<std::uint16_t>(s.size.value_or(size32(s.data.size()))));
    }
    return out;
}

bytes codeview_builder::nb07_directory(const cv_image& image, const std::vector<cv_directory>& chain,
                                       std::size_t index) const {
    const cv_directory& d = chain[index];
    std::uint32_t next = 0;
    // An explicit offset wins over an index, and an index over the following directory. In a plain
    // chain of two, the first stores the offset of the second and the second stores 0, which ends
    // the chain.
    if (d.next_offset) {
        next = *d.next_offset;
    } else if (d.next) {
        // at() throws for an index outside the chain.
        next = image.directory_offsets.at(*d.next);
    } else if (index + 1 < chain.size()) {
        next = image.directory_offsets[index + 1];
    }
    bytes out;
    put_u16(out, d.header_size.value_or(static_cast<std::uint16_t>(nb07_header_length(d))));
    put_u16(out, d.entry_size.value_or(static_cast<std::uint16_t>(nb07_entry_length(d))));
    put_u32(out, d.entry_count.value_or(size32(d.subsections.size())));
    put_u32(out, next);
    put_u32(out, 0);  // flags
    pad_to(out, nb07_header_length(d));
    for (std::size_t k : d.subsections) {
        // at() also guards the unchecked subsection_offsets[k] below, as both vectors have one
        // element per subsection.
        const cv_subsection& s = subsections_.at(k);
        std::size_t start = out.size();
        put_u16(out, s.type);
        put_u16(out, s.module_index);
        put_u32(out, s.offset.value_or(image.subsection_offsets[k]));
        put_u32(out, s.size.value_or(size32(s.data.size())));
        pad_to(out, start + nb07_entry_length(d));
    }
    return out;
}

cv_image codeview_builder::build_image() const {
    if (!is_nb07() && !directories_.empty()) {
        throw std::logic_error("directory headers belong to the NB07 layout");
    }
    // A copy, so that the directory added by default does not stay in the builder and a later
    // build sees subsections added since.
    std::vector<cv_directory> chain = directories_;
    if (is_nb07() && chain.empty()) {
        cv_directory all = directory_of({});
        for (std::size_t i = 0; i < subsections_.size(); ++i) all.subsections.push_back(i);
        chain.push_back(all);
    }

    // Offsets from the base first: the directories point at the subsections
    // and at each other, wherever they lie.
    std::vector<std::size_t> directory_lengths;
    if (is_nb07()) {
        for (const cv_directory& d : chain) {
            directory_lengths.push_back(nb07_header_length(d) +
                                        nb07_entry_length(d) * d.subsections.size());
        }
    } else {
        // The 2 is the entry count that opens the older directory.
        directory_lengths.push_back(2 + OLDER_ENTRY_SIZE * subsections_.size());
    }
    cv_image image;
    // Offsets count from the base, so the bytes of before_base() are left out. In the older
    // layout, subsections of 14 and 20 bytes lie at 8 and 22, the directory at 42 and the trailer
    // at 64; with directory_first() the directory lies at 8 and the subsections at 30 and 44.
    std::size_t at = SIGNATURE_SIZE;
    auto place_directories = [&] {
        for (std::size_t length : directory_lengths) {
            image.directory_offsets.push_back(size32(at));
            at += length;
        }
    };
    if (directory_first_) place_directories();
    for (const cv_subsection& s : subsections_) {
        image.subsection_offsets.push_back(size32(at));
        at += s.data.size();
    }
    if (!directory_first_) place_directories();

    // Encoding waits until everything is placed, because a directory may point at a later
    // directory or at subsections on either side of it.
    std::vector<bytes> directories;
    if (is_nb07()) {
        for (std::size_t i = 0; i < chain.size(); ++i) {
            directories.push_back(nb07_directory(image, chain, i));
        }
    } else {
        directories.push_back(older_directory(image));
    }

    bytes& out = image.data;
    out = before_base_;
    // Taken after the preceding bytes and before the signature, so it marks the base header
    // itself.
    image.base = size32(out.size());
    put_signature(out, signature_);
    put_u32(out, directory_offset_.value_or(image.directory_offsets[0]));
    auto write_directories = [&] {
        for (const bytes& d : directories) out.insert(out.end(), d.begin(), d.end());
    };
    // The two write points must mirror the two calls of place_directories(), or the stored offsets
    // would miss their targets.
    if (directory_first_) write_directories();
    for (const cv_subsection& s : subsections_) out.insert(out.end(), s.data.begin(), s.data.end());
    if (!directory_first_) write_directories();

    image.trailer_offset = size32(out.size() - image.base);
    put_signature(out, trailer_signature_.value_or(signature_));
    // The distance runs from the end of the block, so it includes the trailer's own 8 bytes: a
    // trailer at 64 stores 72.
    put_u32(out, trailer_distance_.value_or(image.trailer_offset + size32(SIGNATURE_SIZE)));
    return image;
}

}  // namespace nebuild
