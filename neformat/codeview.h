// CodeView debug information at the end of an executable: found through the
// trailer in the file's last 8 bytes, which points back to the base header,
// whose value places the subsection directory. The directory is walked with
// codeview_directory.h, each subsection read with codeview_subsection.h and
// its records decoded with codeview_symbols.h:
//
//     ne::codeview_search search = ne::find_codeview(reader);
//     if (search.failure) ...;               // a read the system failed
//     if (!search.found) ...;                // the file carries none
//     ne::cv_directory_walk walk(reader, *search.found);
//     while (std::optional<ne::cv_dir_entry> entry = walk.next()) {
//         ne::cv_subsection s = ne::read_cv_subsection(reader, *search.found, *entry);
//         ...
//     }
//     walk.failure(), walk.end() ...;
//
// Everything is read on demand, in the order a listing needs it, and a read
// that fails stops the walk at that point with the failure as a value: what
// was handed out before it stays valid. No block of 64 KB or more is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "neformat/codeview_records.h"
#include "neformat/file_reader.h"

namespace ne {

// A read of CodeView data that could not be made.
struct cv_failure {
    enum class reason {
        read_failed,  // the system failed to read (or to tell the file's length)
        too_large,    // the block would be 64 KB or more; nothing was read
    };
    reason what = reason::read_failed;
    int error = 0;  // errno, for read_failed
};

// The two directory layouts: NB07's chain of directories with headers, and
// the single directory of a count and 10-byte entries that every other "NB0"
// signature has.
enum class cv_layout { nb07, older };

// Where the CodeView data of a file lies, and its layout.
struct codeview_location {
    std::uint64_t base = 0;       // file offset of the base header
    std::uint64_t directory = 0;  // file offset of the (first) directory
    cv_layout layout = cv_layout::older;
};

// What find_codeview() found: the data, none, or a read that failed.
struct codeview_search {
    // None when the file has no "NB0" trailer, no "NB0" base header, a base
    // before the start of the file, or a base that gives no directory.
    std::optional<codeview_location> found;
    std::optional<cv_failure> failure;
};

// Reads the trailer and the base header. Positions are taken in 64 bits, so that an offset from the base never
// wraps around to the start of the file.
codeview_search find_codeview(file_reader& reader);

// A block of CodeView data as read: as many bytes as asked for, zero past
// the file's end, of which the view gives those the file holds.
struct cv_block {
    std::vector<std::uint8_t> bytes;
    std::size_t held = 0;
    std::optional<cv_failure> failure;

    byte_view view() const { return byte_view(bytes.data(), held); }
};

// Reads `size` bytes at the absolute `offset`; a size of 64 KB or more is
// too_large, and a size of 0 reads nothing.
cv_block read_cv_block(file_reader& reader, std::uint64_t offset, std::size_t size);

}  // namespace ne
