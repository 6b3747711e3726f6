// The lines of one segment's relocation records and of the locations their
// chains reach, and the segment's __GP table.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

#include "neformat/byte_view.h"
#include "neformat/records.h"
#include "nelist/imported_names.h"
#include "nelist/target_text_cache.h"

namespace io {
class text_cursor;
class text_output;
}

namespace nelist {

class listing;
class segment_image;

// The module value of an `m` line that names the file's own module.
inline constexpr std::uint16_t OWN_MODULE = 0xFFFF;

// What the last record line showed: its kind letter (s, i, m or n), its two
// target values and the record.
struct fixup_line {
    char kind = 0;
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    ne::relocation_record record;
};

// Takes each line that the walk of a segment's records finds, in the order
// of the relocation section: its location and what it shows.
class fixup_receiver {
public:
    virtual void fixup(std::uint16_t location, const fixup_line& line) = 0;

protected:
    ~fixup_receiver() = default;
};

// The target of a line as the relocation section writes it: the kind in
// brackets and the module and procedure, the entry, or the segment and offset.
class fixup_targets {
public:
    explicit fixup_targets(listing& run) : run_(run), module_names_(module_names(run)) {}

    // The names a line shows, looked up before it is written so that its
    // length is known.
    struct target_names {
        std::string_view first;
        std::string_view second;
    };
    target_names names_of(const fixup_line& line) const;
    // The bytes the target of a line with these names takes at most.
    static std::size_t room(const target_names& names);
    void print_target(io::text_cursor& out, const fixup_line& line, const target_names& names) const;
    // The target of `line` as a piece of its own.
    void write_target(io::text_output& out, const fixup_line& line);

    // The text kept for the target of a line that names something (not an
    // `s` line): the whole target, but for the ordinal that ends an `m`
    // line; or the finding that it is too long to be kept.
    const target_text_cache::entry& kept_text(const fixup_line& line) {
        const std::uint64_t key = kept_text_key(line);
        if (const target_text_cache::entry* kept = cache_.find(key)) return *kept;
        return keep_text(line, key);
    }
    // The bytes write_kept_target() and write_segment_target() take at most.
    static constexpr std::size_t SHORT_TARGET_ROOM = target_text_cache::TEXT_ROOM + 8;
    // Null, with nothing written, for a text too long to be kept.
    static char8_t* write_kept_target(char8_t* at, const fixup_line& line, const target_text_cache::entry& kept);
    static char8_t* write_segment_target(char8_t* at, const fixup_line& line);

private:
    // What the kept text of a line depends on: the record's target type and
    // its target bytes, all but the ordinal of an import by ordinal, which
    // is written after the text. (The record's target is all a line's
    // target is made from.)
    static std::uint64_t kept_text_key(const fixup_line& line) {
        const ne::relocation_record& r = line.record;
        const std::uint64_t high = r.target_type() == ne::NR_IMPORT_ORDINAL ? 0 : r.target_high;
        return r.target_type() | std::uint64_t{r.target_low} << 8 | high << 24;
    }
    // Out of line, like write_long_line(): it runs once a target, and in the
    // listing's inlined walk it would crowd the common line's registers.
    [[gnu::noinline]] const target_text_cache::entry& keep_text(const fixup_line& line, std::uint64_t key);
    std::string_view module_text(const fixup_line& line) const;
    static void print_kept_part(io::text_cursor& out, const fixup_line& line, const target_names& names);
    static std::size_t kept_part_size(const fixup_line& line, const target_names& names);

    listing& run_;
    const std::vector<std::string_view>& module_names_;  // upper-cased, by module index - 1
    target_text_cache cache_;
};

class fixup_lines;

// Walks one segment's records in file order and hands each line, and the
// lines of the locations its chain reaches, to a receiver.
class segment_fixups {
public:
    segment_fixups(listing& run, fixup_line& last_fixup, segment_image& image)
        : run_(run), last_fixup_(last_fixup), image_(image) {}

    void walk_fixups(ne::byte_view records, fixup_receiver& receiver);
    // The same walk for the relocation section's own lines, written as they
    // are found with no call between.
    void walk_fixups(ne::byte_view records, fixup_lines& lines);

private:
    template <typename receiver_type>
    void walk(ne::byte_view records, receiver_type& receiver);
    template <typename receiver_type>
    void walk_chain(std::uint16_t next, const fixup_line& line, receiver_type& receiver);
    // The line for `location` that `line` shows: a record's own line, or a
    // chained location's, which repeats it.
    template <typename receiver_type>
    void found(std::uint16_t location, const fixup_line& line, receiver_type& receiver);

    listing& run_;
    fixup_line& last_fixup_;
    segment_image& image_;
    // Every location a chain of this segment has reached: a chain ends where
    // it meets one again, so looping links end and the walks of a segment
    // together take at most one step per location.
    std::bitset<0x10000> visited_;
};

// Writes the relocation lines of one segment.
class fixup_lines final : public fixup_receiver {
public:
    fixup_lines(listing& run, fixup_targets& targets, const segment_image& image, unsigned segment_number);

    void fixup(std::uint16_t location, const fixup_line& line) override;

private:
    // A line whose target is too long to be kept (out of line: see keep_text()).
    [[gnu::noinline]] void write_long_line(std::uint16_t location, const fixup_line& line);
    // The tab, the segment's number, the tab, the location and the tab.
    char8_t* start_line(char8_t* at, std::uint16_t location) const;
    // The tab, the source type and the addend of an additive record, and
    // the line end.
    char8_t* end_line(char8_t* at, std::uint16_t location, const ne::relocation_record& record) const;
    char8_t* write_addend(char8_t* at, std::uint16_t location, std::uint8_t nr_stype) const;

    io::text_output& out_;
    fixup_targets& targets_;
    const segment_image& image_;
    // The tab, the segment's number (five digits at most) and the tab that
    // begin each line, stored as one piece.
    char8_t line_start_[8] = {};
    std::size_t line_start_size_ = 0;
};

// "BYT", "SEG", "PTR", "OFF", "P48", "O32", or "???" for any other source type.
std::string_view source_type_name(std::uint8_t nr_stype);

// The [g] lines of the __GP table, which lies in `image` at the entry's offset.
void list_gp_table(listing& run, const segment_image& image);

}  // namespace nelist
