#include "nelist/fixup_table.h"

#include <algorithm>

#include "io/text_output.h"
#include "nelist/cut_file_note.h"
#include "nelist/listing.h"
#include "nelist/relocations.h"
#include "nelist/segment_code.h"
#include "nelist/segment_image.h"

namespace nelist {

fixup_table::fixup_table(listing& run, const ne::segment_entry& segment, const segment_code& code)
    : targets_(run) {
    if (!(segment.ns_flags & ne::NS_RELOCINFO)) return;
    const ne::relocation_block relocations = run.image().read_relocations(code.records_at, MAX_SEGMENT_RELOCATIONS);
    if (!relocations.count) note_if_past_end(run, code.records_at + 2, "relocation records");
    if (relocations.stored_count == 0) return;
    // The relocation listing refuses such a segment; with -NORELOC the
    // disassembly is the first to read its count and refuses it alike.
    if (relocations.records.state == ne::table_state::too_large) run.fail(1, "compressed relocation records?");

    // The image the relocation listing walks: at most 65535 bytes, which
    // its SEG fixups write into while the stored bytes stay as they are.
    const std::size_t image_length = std::min<std::size_t>(code.bytes.size(), 0xFFFF);
    segment_image image(ne::byte_view(code.bytes.data(), image_length));
    const ne::table_bytes& records = run.checked(relocations.records);
    note_if_cut(run, records, "relocation records");

    fixup_line last_fixup;
    segment_fixups(run, last_fixup, image).walk_fixups(records.view(), *this);
    std::sort(lines_.begin(), lines_.end(), [](const located_fixup& a, const located_fixup& b) {
        return a.location != b.location ? a.location < b.location : a.order < b.order;
    });
}

void fixup_table::fixup(std::uint16_t location, const fixup_line& line) {
    lines_.push_back({static_cast<std::uint32_t>(lines_.size()), location, line});
}

void fixup_table::write_targets(io::text_output& out, std::uint32_t start, std::uint32_t end) {
    while (next_ < lines_.size() && lines_[next_].location < start) ++next_;
    const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(next_);
    auto last = first;
    while (last != lines_.end() && last->location < end) ++last;
    if (first == last) return;
    next_ += static_cast<std::size_t>(last - first);
    // Lines of several locations in one instruction come in the order of
    // the relocation section, not of their locations.
    if (first->location != (last - 1)->location) {
        std::sort(first, last, [](const located_fixup& a, const located_fixup& b) { return a.order < b.order; });
    }
    out.ch('\t');
    for (auto at = first; at != last; ++at) {
        if (at != first) out.str(", ");
        targets_.write_target(out, at->line);
    }
}

}  // namespace nelist
