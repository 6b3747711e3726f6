#include "nelist/resources.h"

#include <cstdio>
#include <optional>

#include "neformat/resource_table.h"
#include "nelist/listing.h"
#include "nelist/name_text.h"

namespace nelist {

namespace {

// The table's bytes as far as the file holds them; nothing past them is read.
ne::resource_table read_resource_table(listing& run, block& table) {
    const ne::ne_header& h = run.ne_hdr;
    const std::uint16_t size = ne::resource_table_size(h);
    const std::size_t got = size == 0 ? 0 : run.read_ne_at(table.data(), h.ne_rsrctab, size);
    const ne::byte_view bytes(table.data(), got);
    if (ne::resource_form_of(h) == ne::resource_form::windows) return ne::decode_windows_resources(bytes);

    // An OS/2 resource is placed by its segment's entry, read on its own.
    return ne::decode_os2_resources(bytes, h, [&run](std::uint16_t number) -> std::optional<ne::segment_entry> {
        if (number == 0 || number > run.ne_hdr.ne_cseg) return std::nullopt;
        std::uint8_t row[ne::segment_entry::SIZE];
        const std::uint32_t at = run.ne_hdr.ne_segtab + (number - 1u) * std::uint32_t{ne::segment_entry::SIZE};
        if (run.read_ne_at(row, at, sizeof row) != sizeof row) return std::nullopt;
        return ne::decode_segment_entry(ne::byte_view(row, sizeof row));
    });
}

void write_id(listing& run, const ne::resource_id& id, ne::resource_form form, bool is_type) {
    switch (id.kind) {
    case ne::resource_id::named: run.out.name(up_to_nul(id.name)); return;
    case ne::resource_id::name_outside: run.out.str(MISSING_NAME); return;
    case ne::resource_id::integer: run.out.str(ne::resource_number_text(id, form, is_type)); return;
    }
}

}  // namespace

bool lists_resources(const listing_options& options) {
    return options.resources && options.full_listing && !options.desc_only && !options.magic_only;
}

void list_resources(listing& run) {
    block table = run.alloc_zeroed(ne::resource_table_size(run.ne_hdr), 1);
    const ne::resource_table resources = read_resource_table(run, table);

    run.out.str("begin resource\n");
    for (const ne::resource_entry& r : resources.resources) {
        run.out.ch('\t');
        write_id(run, r.type, resources.form, true);
        run.out.ch('\t');
        write_id(run, r.id, resources.form, false);
        run.out.ch('\t').hex(r.offset, 8).ch('\t').hex(r.length, 6).ch('\t').hex(r.flags, 4).ch('\n');
    }
    run.out.ch('\n');

    char note[96];
    switch (resources.state) {
    case ne::resource_table_state::shift_too_large:
        std::snprintf(note, sizeof note, "nelist: resource alignment shift %u is too large; no resources listed\n",
                      unsigned{resources.shift});
        run.warn(note);
        break;
    case ne::resource_table_state::truncated:
        run.warn("nelist: the resource table ends inside a record\n");
        break;
    case ne::resource_table_state::whole: break;
    }
}

}  // namespace nelist
