// Walking the subsection directory of CodeView data found by find_codeview(),
// in either layout, one entry at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>

#include "neformat/codeview.h"
#include "neformat/codeview_records.h"
#include "neformat/file_reader.h"

namespace ne {

// How a directory walk ended, when no read failed.
enum class cv_directory_end {
    walked,        // every entry the file holds, of every directory of the chain
    inconsistent,  // NB07: a directory header the file does not hold whole, or
                   // one that gives entries under 12 bytes
};

// The entries of the directory, one at a time. An NB07 directory lists at
// most 32768 entries, and only the first 12 bytes of each are read; a chain
// that comes back to a directory already walked ends there. Entries the file
// does not hold whole end their directory.
class cv_directory_walk {
public:
    cv_directory_walk(file_reader& reader, const codeview_location& codeview);

    // The next entry; none once the directory ends or a read fails.
    std::optional<cv_dir_entry> next();

    // After next() has answered none: how the walk ended, or the read that
    // stopped it.
    cv_directory_end end() const { return end_; }
    const std::optional<cv_failure>& failure() const { return failure_; }
    // Whether the file has ended inside the directory so far: a count, a
    // directory header or entries it gives that the file does not hold whole.
    bool cut_short() const { return cut_short_; }

private:
    std::optional<cv_dir_entry> next_nb07();
    std::optional<cv_dir_entry> next_older();
    // Reads the header of the NB07 directory at `position`; false once the
    // chain ends.
    bool open_nb07_directory(std::uint64_t position);
    std::optional<cv_dir_entry> stop(cv_directory_end end);
    std::optional<cv_dir_entry> stop(const cv_failure& failure);

    file_reader* reader_;
    codeview_location codeview_;
    bool started_ = false;
    bool ended_ = false;
    cv_directory_end end_ = cv_directory_end::walked;
    std::optional<cv_failure> failure_;
    bool cut_short_ = false;

    // NB07: the directory being walked, and those walked before it.
    std::set<std::uint64_t> visited_;
    cv_dir_header header_;
    std::uint32_t entries_left_ = 0;
    std::uint64_t entry_at_ = 0;

    // The older layout: its entries, read as one block.
    cv_block older_entries_;
    std::size_t older_next_ = 0;
};

}  // namespace ne
