// Finding the new header of an executable behind its DOS header. Where it is
// depends on how far the DOS header is trusted, so the rule is the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "neformat/file_reader.h"
#include "neformat/records.h"

namespace ne {

// How far the DOS header is trusted to place the new header. Today's
// toolchains still write NE files whose DOS header leaves e_lfarlc below 0x40
// with a right e_lfanew, so an unmarked e_lfanew of 0x40 or more is taken
// too when it holds a signature the rule knows.
enum class new_header_rule {
    // e_lfanew, when the DOS header marks it (e_lfarlc of 0x40 or more), or
    // when it holds "NE", "LE", "LX", "W3" or "PE".
    relocation_mark,
    // e_lfanew when marked, else right after the DOS image (e_cp and e_cblp)
    // when "NE" is there, else e_lfanew when it holds "NE", else right after
    // the DOS image whatever is there.
    dos_image_size,
    // e_lfanew, whatever e_lfarlc holds.
    trust_lfanew,
    // The header is at offset 0: no DOS header is read.
    at_offset_zero,
};

// How the position was found.
enum class found_by {
    none,             // the file is not a DOS executable, or its header marks no new header
    relocation_mark,  // e_lfanew, marked by e_lfarlc
    dos_image_size,   // the end of the DOS image
    unmarked_lfanew,  // e_lfanew, not marked but holding a signature the rule takes
    lfanew,           // e_lfanew, trusted
    offset_zero,      // assumed at offset 0
};

// Where the new header is, how it was found, and the DOS header read to find it.
struct new_header_location {
    // The DOS header, decoded from the 64 bytes at offset 0 with those the
    // file does not hold read as zero; `dos_bytes` tells how many it holds.
    mz_header dos;
    std::size_t dos_bytes = 0;
    int error = 0;  // errno of a failed read, 0 otherwise

    found_by how = found_by::none;
    std::uint32_t offset = 0;  // the new header's position when `how` is not none
    // The word at `offset`, when the file holds both its bytes.
    std::optional<std::uint16_t> signature;
    // The word at e_lfanew, when the DOS header was read and the file holds
    // it, whatever the rule made of e_lfanew.
    std::optional<std::uint16_t> lfanew_signature;

    // The file starts with a DOS header ("MZ").
    bool is_dos_executable() const { return dos_bytes >= 2 && dos.e_magic == 0x5A4D; }
    // A rule placed the new header.
    bool found() const { return how != found_by::none; }
};

// Reads the DOS header at offset 0 and places the new header by `rule`.
new_header_location locate_new_header(file_reader& reader, new_header_rule rule);

// The word at `offset`, when the file holds both its bytes.
std::optional<std::uint16_t> read_word(file_reader& reader, std::uint64_t offset);

}  // namespace ne
