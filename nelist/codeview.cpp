#include "nelist/codeview.h"

#include <algorithm>
#include <set>

#include "nelist/codeview_records.h"
#include "nelist/codeview_subsection.h"
#include "nelist/listing.h"

namespace nelist {

namespace {

// A 16-bit counter walks the entries of one NB07 directory.
constexpr std::uint32_t MAX_NB07_ENTRIES = 32768;

std::optional<cv_signature> read_signature(const codeview_data& cv, std::uint64_t position) {
    block bytes = cv.run.alloc_zeroed(cv_signature::SIZE, 1);
    return decode_cv_signature(cv.read(bytes, position, cv_signature::SIZE));
}

// NB07: a chain of directories, each a header and entries of the size it
// gives. A chain that comes back to a directory already listed ends there,
// and a directory header the file does not hold whole counts as inconsistent.
void list_nb07_directories(const codeview_data& cv, std::uint64_t position) {
    listing& run = cv.run;
    std::set<std::uint64_t> visited;
    while (position != 0 && visited.insert(position).second) {
        block header_bytes = run.alloc_zeroed(cv_dir_header::SIZE, 1);
        auto header = decode_cv_dir_header(cv.read(header_bytes, position, cv_dir_header::SIZE));
        if (!header || header->entry_size < cv_dir_entry::NB07_MIN_SIZE) {
            run.out.str("\t; C7 CodeView size inconsistency?\n\n");
            return;
        }
        // Only the first 12 bytes of an entry are read, whatever its size.
        block entry_bytes = run.alloc_zeroed(cv_dir_entry::NB07_MIN_SIZE, 1);
        std::uint64_t entry_at = position + header->header_size;
        std::uint32_t count = std::min(header->entry_count, MAX_NB07_ENTRIES);
        for (std::uint32_t i = 0; i < count; ++i, entry_at += header->entry_size) {
            auto entry = decode_cv_nb07_entry(cv.read(entry_bytes, entry_at, entry_bytes.size()));
            if (!entry) break;  // the file ends inside the directory
            list_subsection(cv, *entry);
        }
        if (header->next_directory == 0) break;
        position = cv.cv_base + header->next_directory;
    }
    run.out.ch('\n');
}

// Every other "NB0" signature: one directory, a 16-bit count and 10-byte
// entries. Entries the file does not hold whole are not listed.
void list_older_directory(const codeview_data& cv, std::uint64_t position) {
    listing& run = cv.run;
    block count_bytes = run.alloc_zeroed(2, 1);
    std::uint16_t count = cv.read(count_bytes, position, 2).u16(0).value_or(0);
    block entries = run.alloc_zeroed(count, cv_dir_entry::OLDER_SIZE);
    ne::byte_view bytes = cv.read(entries, position + 2, std::size_t{count} * cv_dir_entry::OLDER_SIZE);
    for (std::size_t i = 0; i < count; ++i) {
        auto entry = bytes.slice(i * cv_dir_entry::OLDER_SIZE, cv_dir_entry::OLDER_SIZE);
        if (!entry) break;
        list_subsection(cv, *decode_cv_older_entry(*entry));
    }
    run.out.str("\n\n");
}

}  // namespace

void list_codeview(listing& run) {
    std::uint64_t length = run.file_length();
    if (length < cv_signature::SIZE) return;
    codeview_data cv{run, 0};
    auto trailer = read_signature(cv, length - cv_signature::SIZE);
    if (!trailer || !trailer->is_nb0()) return;
    // A base before the start of the file holds no CodeView data.
    if (trailer->value > length) return;
    cv.cv_base = length - trailer->value;

    auto base = read_signature(cv, cv.cv_base);
    if (!base || !base->is_nb0() || base->value == cv_signature::NO_DIRECTORY) return;
    run.out.str("begin CodeView\n");
    std::uint64_t directory = cv.cv_base + base->value;
    if (base->is_nb07()) {
        list_nb07_directories(cv, directory);
    } else {
        list_older_directory(cv, directory);
    }
}

}  // namespace nelist
