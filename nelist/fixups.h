// The lines of one segment's relocation records and of the locations their
// chains reach, and the segment's __GP table.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "neformat/byte_view.h"
#include "neformat/records.h"
#include "nelist/imported_names.h"

namespace io {
class line_writer;
class text_output;
}

namespace nelist {

class listing;
class segment_image;

// The module value of an `m` line that names the file's own module.
inline constexpr std::uint16_t OWN_MODULE = 0xFFFF;
// The kind given for a chained location: it repeats the last record's line.
inline constexpr char CHAIN_LINE = '-';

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
    void print_target(io::line_writer& out, const fixup_line& line, const target_names& names) const;
    // The target of `line` as a piece of its own.
    void write_target(io::text_output& out, const fixup_line& line) const;

private:
    std::string_view module_text(const fixup_line& line) const;

    listing& run_;
    const std::vector<std::string_view>& module_names_;  // upper-cased, by module index - 1
};

class segment_fixups : private fixup_receiver {
public:
    segment_fixups(listing& run, fixup_line& last_fixup, unsigned segment_number,
                   segment_image& image)
        : run_(run),
          last_fixup_(last_fixup),
          line_start_("\t" + std::to_string(segment_number) + "\t"),
          targets_(run),
          image_(image) {}

    // One line per record in file order, each followed by its chain's lines.
    void list_fixups(ne::byte_view records) { walk_fixups(records, *this); }
    // The same walk, each line handed to `receiver` instead of written.
    void walk_fixups(ne::byte_view records, fixup_receiver& receiver);

private:
    void walk_chain(std::uint16_t start, std::uint16_t next, fixup_receiver& receiver);
    // A line for `location`: a record line of `kind` and its two target
    // values, or a chain line (CHAIN_LINE) that repeats the last record line.
    // The record is last_fixup_'s.
    void found(std::uint16_t location, char kind, std::uint16_t first, std::uint16_t second,
               fixup_receiver& receiver);
    // Writes the relocation line.
    void fixup(std::uint16_t location, const fixup_line& line) override;
    void print_source_type(io::line_writer& out, std::uint16_t location, const ne::relocation_record& record);
    void print_addend(io::line_writer& out, std::uint16_t location, std::uint8_t nr_stype);

    listing& run_;
    fixup_line& last_fixup_;
    std::string line_start_;  // the tab, the segment's number and the tab that begin each line
    fixup_targets targets_;
    segment_image& image_;
    // Every location a chain of this segment has reached: a chain ends where
    // it meets one again, so looping links end and the walks of a segment
    // together take at most one step per location.
    std::bitset<0x10000> visited_;
};

// "BYT", "SEG", "PTR", "OFF", "P48", "O32", or "???" for any other source type.
std::string_view source_type_name(std::uint8_t nr_stype);

// The [g] lines of the __GP table, which lies in `image` at the entry's offset.
void list_gp_table(listing& run, const segment_image& image);

}  // namespace nelist
