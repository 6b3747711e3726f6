/*
 * Turns fields of the parsed header into the first lines of a listing, and decides whether a file
 * can be listed. The type check and the printing functions read the header held in the run; the
 * printing ones append to the run's output, each ending its lines itself. The signature text and
 * the align unit depend on their argument alone.
 */
#include "nelist/header_lines.h"

#include "neformat/signatures.h"
#include "nelist/listing.h"

namespace nelist {

std::string_view signature_text(std::uint16_t signature) {
    switch (signature) {
    case ne::NE_SIGNATURE: return "NE -- New (Segmented) Executable";
    case ne::LE_SIGNATURE: return "LE -- Linear Executable (Windows VxD)";
    case ne::LX_SIGNATURE: return "LX -- OS/2 2.0 Linear Executable";
    case ne::W3_SIGNATURE: return "W3 -- WIN386 (collection of LE files)";
    case ne::PE_SIGNATURE: return "PE -- Win32 NT Portable Executable";
    default: return "MZ -- not a new executable";
    }
}

// Returns only for an NE file whose segment count is not 0. The other cases have no break, so they
// rely on run.fail() not returning: otherwise an LE file would fall through to the W3 message.
void check_file_type(listing& run) {
    switch (run.ne_hdr.ne_magic) {
    case ne::NE_SIGNATURE:
        if (run.ne_hdr.ne_cseg == 0) {
            run.fail(4, "No CODE/DATA; -RESOURCES lists its resources, -DESCRIPTION its description");
        }
        return;
    case ne::LE_SIGNATURE:
        run.fail(2, "LE -- a linear executable (Windows VxD); nelist lists segmented (NE) files only");
    case ne::W3_SIGNATURE:
        run.fail(3, "W3 -- a collection of LE files (WIN386); nelist lists segmented (NE) files only");
    case ne::PE_SIGNATURE:
        run.fail(1, "PE -- a Win32 portable executable; nelist lists segmented (NE) files only");
    case ne::LX_SIGNATURE:
        run.fail(1, "sorry, this is an OS/2 2.0 linear executable, not a segmented executable");
    default: run.fail(1, "not a segmented (new) executable");
    }
}

// The high byte of ne_align is ignored: 9 and 0x0109 both give 512. Callers can get a negative or
// zero unit, as 15 gives -32768 and 16 gives 0.
std::int32_t compute_align_unit(std::uint16_t ne_align) {
    unsigned shift = ne_align & 0xFF;
    // A 16-bit unit: shifts of 16 or more leave nothing, a shift of 15 gives
    // the sign bit.
    std::uint16_t unit = shift < 16 ? static_cast<std::uint16_t>(1u << shift) : 0;
    return static_cast<std::int16_t>(unit);
}

void print_target_line(listing& run) {
    static constexpr std::string_view SYSTEMS[] = {
        "UNKNOWN", "OS2", "WINDOWS", "DOS4 (or Ravelin real-mode DLL)", "WIN386"};
    std::uint8_t exetyp = run.ne_hdr.ne_exetyp;
    // This bound must match the size of SYSTEMS, which the type indexes directly.
    if (exetyp >= 5) {
        run.out.str("target ???\n");
        return;
    }
    run.out.str("target ").str(SYSTEMS[exetyp]);
    if (exetyp == ne::NE_EXETYP_WINDOWS) {
        std::uint16_t version = run.ne_hdr.ne_expver;
        run.out.ch(' ').dec(version >> 8).ch('.');
        // The minor version is padded to two digits, so 0x030A prints 3.10 and 0x0305 prints 3.05.
        if ((version & 0xFF) < 10) run.out.ch('0');
        run.out.dec(version & 0xFF);
    }
    run.out.ch('\n');
}

void print_header_lines(listing& run) {
    const ne::ne_header& h = run.ne_hdr;
    run.out.str("name ").name(run.file_name).ch('\n');
    run.out.str(h.ne_flags & ne::NE_FLAGS_LIBRARY ? "library\n" : "program\n");
    if (h.ne_flags & ne::NE_FLAGS_FAPI_OR_SELF_LOADING) run.out.str("Self-loading\n");
    print_target_line(run);

    // The highest processor flagged wins when several bits are set; with none, the line reads
    // 80286.
    unsigned cpu = 286;
    if (h.ne_flags & ne::NE_FLAGS_I386) {
        cpu = 386;
    } else if (h.ne_flags & ne::NE_FLAGS_I286) {
        cpu = 286;
    } else if (h.ne_flags & ne::NE_FLAGS_I86) {
        cpu = 86;
    }
    run.out.str("80").dec(cpu).str(" instructions");
    if (h.ne_flags & ne::NE_FLAGS_FLOAT) run.out.str(" (MATH)");
    run.out.ch('\n');

    run.out.str("dgroup ").dec(h.ne_autodata).ch('\n');
    // The high word is the segment in decimal, the low word the offset in hex: 0x00010010 prints
    // 1:0010.
    run.out.str("start_csip ").dec(h.ne_csip >> 16).ch(':').hex(h.ne_csip & 0xFFFF, 4).ch('\n');
}

}  // namespace nelist
