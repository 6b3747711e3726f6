#include "nelist/imported_names.h"

#include "nelist/listing.h"
#include "nelist/name_text.h"

namespace nelist {

void load_imported_names(listing& run) {
    // One zero byte behind the block ends a name that runs to its end.
    block& names = run.segments.imported_names;
    const ne::table_bytes& window = run.checked(run.image().imported_names(ne::imported_names_extent::window));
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
