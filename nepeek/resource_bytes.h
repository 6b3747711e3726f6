// The bytes of a resource as the report reads them: bounded by the file's
// end and by a limit, and charged against the run's memory while they are
// held.
#pragma once

#include <cstddef>
#include <cstdint>

#include "neformat/byte_view.h"
#include "neformat/resource_table.h"
#include "neformat/table.h"
#include "nepeek/report.h"

namespace nepeek {

// How many of the `size` bytes from `position` on the file holds: fewer when
// the file ends first, none past its end, at most `limit`. They count against
// the run's memory as they are read. A damaged table therefore never ends
// the run with "Unexpected EOF".
std::size_t held_size(report& run, std::uint64_t position, std::uint32_t size, std::size_t limit = 0xFFFF);

// A resource's first bytes, at most `limit` of them, read once and given
// back to the run's memory when done with. A failed read ends the run.
class resource_bytes {
public:
    resource_bytes(report& run, const ne::resource_entry& r, std::size_t limit);
    ~resource_bytes();
    resource_bytes(const resource_bytes&) = delete;
    resource_bytes& operator=(const resource_bytes&) = delete;

    ne::byte_view view() const { return block_.view(); }
    // The limit kept bytes the resource and the file hold from being read.
    bool cut_by_limit() const { return cut_by_limit_; }

private:
    report& run_;
    ne::table_bytes block_;
    std::size_t charged_ = 0;
    bool cut_by_limit_ = false;
};

}  // namespace nepeek
