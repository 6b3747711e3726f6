/*
 * Holds one resource's bytes, charged to the run's memory while the object lives: held_size cuts
 * the size to the file and the limit, and the constructor reads that many.
 */
#include "nepeek/resource_bytes.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "cmdline/console.h"
#include "cmdline/error_text.h"

namespace nepeek {

std::size_t held_size(report& run, std::uint64_t position, std::uint32_t size, std::size_t limit) {
    const std::optional<std::uint64_t> file_length = run.exe().file_size();
    if (!file_length) run.fatal_file("Error reading .EXE file", cmdline::error_text());
    // A position at or past the file's end must return here, or the subtraction below would wrap.
    if (size == 0 || position >= *file_length || position > std::numeric_limits<std::uint32_t>::max()) {
        return 0;
    }
    const auto held =
        static_cast<std::size_t>(std::min<std::uint64_t>({size, *file_length - position, std::uint64_t{limit}}));
    cmdline::mem_charge(run.session, held);
    return held;
}

resource_bytes::resource_bytes(report& run, const ne::resource_entry& r, std::size_t limit) : run_(run) {
    charged_ = held_size(run, r.offset, r.length, limit);
    const std::optional<std::uint64_t> file_length = run.exe().file_size();
    const std::uint64_t in_file = file_length && *file_length > r.offset ? *file_length - r.offset : 0;
    // With a limit of 100, a length of 300 and 250 bytes left in the file, 100 are held and this
    // is true; a length of exactly 100 leaves it false.
    cut_by_limit_ = charged_ == limit && std::min<std::uint64_t>(r.length, in_file) > limit;
    block_ = run.exe().read_block(r.offset, charged_);
    run.end_unless_read(block_.state, block_.error);
}

resource_bytes::~resource_bytes() { run_.session.memory_used -= charged_; }

}  // namespace nepeek
