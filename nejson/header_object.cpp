// "header": the NE header's fields under their own names, then what they
// mean, decided as the listing's header lines decide it.
#include <cstdio>

#include "nejson/flag_lists.h"
#include "nejson/object_writer.h"

namespace nejson {

namespace {

// Gives null for a value past the table, which the caller writes as JSON null: 2 is "windows", 5
// has no name.
const char* target_system(std::uint8_t exetyp) {
    static constexpr const char* SYSTEMS[] = {"unknown", "os2", "windows", "dos4", "win386"};
    return exetyp < std::size(SYSTEMS) ? SYSTEMS[exetyp] : nullptr;
}

// The newest processor is tested first, so flags with both the 80286 and the 80386 bit set give
// "80386".
const char* cpu_word(std::uint16_t flags) {
    if (flags & ne::NE_FLAGS_I386) return "80386";
    if (flags & ne::NE_FLAGS_I286) return "80286";
    if (flags & ne::NE_FLAGS_I86) return "8086";
    // Without a processor bit the listing says 80286.
    return "80286";
}

// The high word is the segment and the low word the offset: 0x00020010 is written as segment 2,
// offset 16.
void write_address(object_writer& w, std::string_view key, std::uint32_t segment_and_offset) {
    w.key(key);
    w.json().StartObject();
    w.key("segment");
    w.number(segment_and_offset >> 16);
    w.key("offset");
    w.number(segment_and_offset & 0xFFFF);
    w.json().EndObject();
}

// Writes the numbers as the header holds them, without judging them, so a reader can check the
// decoded keys against them. ne_csip and ne_sssp stay single numbers here and are split only in
// write_decoded.
void write_fields(object_writer& w, const ne::ne_header& h) {
    const auto field = [&w](std::string_view name, std::uint32_t value) {
        w.key(name);
        w.number(value);
    };
    field("ne_magic", h.ne_magic);
    field("ne_ver", h.ne_ver);
    field("ne_rev", h.ne_rev);
    field("ne_enttab", h.ne_enttab);
    field("ne_cbenttab", h.ne_cbenttab);
    field("ne_crc", h.ne_crc);
    field("ne_flags", h.ne_flags);
    field("ne_autodata", h.ne_autodata);
    field("ne_heap", h.ne_heap);
    field("ne_stack", h.ne_stack);
    field("ne_csip", h.ne_csip);
    field("ne_sssp", h.ne_sssp);
    field("ne_cseg", h.ne_cseg);
    field("ne_cmod", h.ne_cmod);
    field("ne_cbnrestab", h.ne_cbnrestab);
    field("ne_segtab", h.ne_segtab);
    field("ne_rsrctab", h.ne_rsrctab);
    field("ne_restab", h.ne_restab);
    field("ne_modtab", h.ne_modtab);
    field("ne_imptab", h.ne_imptab);
    field("ne_nrestab", h.ne_nrestab);
    field("ne_cmovent", h.ne_cmovent);
    field("ne_align", h.ne_align);
    field("ne_cres", h.ne_cres);
    field("ne_exetyp", h.ne_exetyp);
    field("ne_flagsothers", h.ne_flagsothers);
    field("ne_pretthunks", h.ne_pretthunks);
    field("ne_psegrefbytes", h.ne_psegrefbytes);
    field("ne_swaparea", h.ne_swaparea);
    field("ne_expver", h.ne_expver);
}

void write_decoded(object_writer& w, const ne::ne_header& h) {
    w.key("target_system");
    if (const char* system = target_system(h.ne_exetyp)) {
        w.word(system);
    } else {
        w.json().Null();
    }
    w.key("target_version");
    // The version is given for Windows programs alone. The high byte is the major number and the
    // low byte the minor, padded to two digits: 0x030A becomes "3.10" and 0x0300 "3.00". The
    // longest text, "255.255", fits the buffer.
    if (h.ne_exetyp == ne::NE_EXETYP_WINDOWS) {
        char version[16];
        std::snprintf(version, sizeof version, "%u.%02u", unsigned{h.ne_expver} >> 8, h.ne_expver & 0xFFu);
        w.word(version);
    } else {
        w.json().Null();
    }
    w.key("module_kind");
    w.word(h.ne_flags & ne::NE_FLAGS_LIBRARY ? "library" : "program");
    w.key("self_loading");
    w.json().Bool((h.ne_flags & ne::NE_FLAGS_FAPI_OR_SELF_LOADING) != 0);
    w.key("cpu");
    w.word(cpu_word(h.ne_flags));
    w.key("math");
    w.json().Bool((h.ne_flags & ne::NE_FLAGS_FLOAT) != 0);
    w.key("flags");
    // The last argument is the width of the hexadecimal word for unnamed bits: four digits for the
    // flags word, two for the other flags.
    write_flag_words(w, h.ne_flags, MODULE_FLAG_WORDS, 4);
    w.key("other_flags");
    write_flag_words(w, h.ne_flagsothers, OTHER_MODULE_FLAG_WORDS, 2);
    w.key("automatic_data");
    // Segments are numbered from 1, so 0 means that there is no automatic data segment.
    if (h.ne_autodata != 0) {
        w.number(h.ne_autodata);
    } else {
        w.json().Null();
    }
    write_address(w, "initial_cs_ip", h.ne_csip);
    write_address(w, "initial_ss_sp", h.ne_sssp);
    w.key("heap");
    w.number(h.ne_heap);
    w.key("stack");
    w.number(h.ne_stack);
    w.key("alignment_shift");
    // Only the low byte is given as the shift, so 0x0104 yields 4, while "ne_align" above keeps
    // the whole number.
    w.number(h.ne_align & 0xFF);
}

}  // namespace

// Does not look at the state of the header: write_header must have made its refusals first. For
// nelist the value may still come from a header cut short.
void write_header_object(object_writer& w) {
    const ne::ne_header& h = w.exe().header().value;
    w.key("header");
    w.json().StartObject();
    write_fields(w, h);
    write_decoded(w, h);
    w.json().EndObject();
}

}  // namespace nejson
