#include "nelist/imported_names.h"

#include <algorithm>

#include "nelist/cut_file_note.h"
#include "nelist/listing.h"
#include "nelist/name_text.h"

namespace nelist {

namespace {

// The imported names table has no size in the header, and the window reads
// beyond its end; the table itself reaches at least to the end of each
// module name that the module references place in it. The listing reads it
// through the window alone, so names past the window's end do not count,
// nor their bytes past it.
void note_if_module_names_cut(listing& run, const ne::table_bytes& window) {
    std::uint64_t reach = 0;
    for (const std::uint16_t offset : run.segments.module_refs) {
        if (offset >= IMPORTED_NAMES_SIZE) continue;
        std::uint64_t end = offset + 1u;
        if (offset < window.held) end += window.bytes[offset];
        reach = std::max(reach, std::min<std::uint64_t>(end, IMPORTED_NAMES_SIZE));
    }
    if (reach != 0) note_if_past_end(run, window.file_offset + reach, "imported names table");
}

}  // namespace

void load_imported_names(listing& run) {
    // One zero byte behind the block ends a name that runs to its end.
    block& names = run.segments.imported_names;
    const ne::table_bytes& window = run.checked(run.image().imported_names(ne::imported_names_extent::window));
    note_if_module_names_cut(run, window);
    names.assign(window.bytes.begin(), window.bytes.end());
    names.push_back(0);
    terminate_names(std::span(names).first(IMPORTED_NAMES_SIZE));
}

void terminate_names(std::span<std::uint8_t> names) {
    // Runs of empty names are walked byte by byte; a name that runs past the
    // end is ended by whatever follows the block.
    for (std::size_t at = 0; at < names.size();) {
        std::size_t length = names[at];
        names[at] = 0;
        at += length + 1;
    }
}

std::string_view imported_name(const listing& run, std::uint16_t offset) {
    const block& names = run.segments.imported_names;
    // The name's first character follows its length byte.
    if (offset >= IMPORTED_NAMES_SIZE || names.size() <= IMPORTED_NAMES_SIZE) return {};
    return up_to_nul(ne::byte_view(names).tail(offset + 1u));
}

std::string_view module_ref_name(listing& run, std::uint16_t index) {
    const std::vector<std::uint16_t>& refs = run.segments.module_refs;
    if (index == 0 || index > refs.size()) return {};
    const std::uint16_t offset = refs[index - 1];
    std::string_view name = imported_name(run, offset);
    // Module names are listed in upper case and stay so in the block.
    block& names = run.segments.imported_names;
    for (std::size_t i = 0; i < name.size(); ++i) {
        std::uint8_t& c = names[offset + 1u + i];
        if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
    }
    return name;
}

const std::vector<std::string_view>& module_names(listing& run) {
    std::vector<std::string_view>& names = run.segments.module_names;
    if (names.size() != run.segments.module_refs.size()) {
        names.clear();
        for (std::size_t index = 1; index <= run.segments.module_refs.size(); ++index) {
            names.push_back(module_ref_name(run, static_cast<std::uint16_t>(index)));
        }
    }
    return names;
}

}  // namespace nelist
