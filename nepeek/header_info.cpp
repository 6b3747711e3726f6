/*
 * Writes the opening section of the report to the run's text output, taking its facts from the
 * decoded NE header. The title and the bound-program lines come first, then the heading, then one
 * dotted line for each fact. Fixed texts go straight to the output, and numbers pass through a
 * small formatting template. Many lines depend on the target system or on a nonzero field, so a
 * missing line means that the fact does not apply or is not set.
 */
#include "nepeek/header_info.h"

#include <cstdio>

#include "nepeek/bound_program.h"

namespace nepeek {

namespace {

// A dotted label and its value, formatted; the labels are 39 characters
// wide so that the values start in one column.
template <typename... Values>
void line(report& run, const char* format, Values... values) {
    // Longer text would be cut at 127 characters. A heap line for 65535 takes 60: the 39 of the
    // label, then "65535 bytes (0xFFFF)" and the line end.
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    run.out.str(text);
}

const char* os2_application_type(std::uint16_t ne_flags) {
    // The shift brings the masked bits down to a small number: 0x0200 becomes 2, "VIO".
    switch ((ne_flags & ne::NE_FLAGS_APP_TYPE_MASK) >> 8) {
    case 1: return "Full screen\n";
    case 2: return "VIO\n";
    case 3: return "PM\n";
    default: return "Unknown\n";
    }
}

}  // namespace

void write_header_info(report& run) {
    const ne::ne_header& h = run.exe().header().value;
    const bool library = (h.ne_flags & ne::NE_FLAGS_LIBRARY) != 0;
    io::text_output& out = run.out;

    out.str(library ? "Dump of the .DLL file -- " : "Dump of the .EXE file -- ");
    out.name(run.exe_name()).str("\n\n");
    write_bound_line(run);
    write_bound_dlls(run);
    out.str("Header information\n\n");

    out.str("Target operating system................");
    switch (h.ne_exetyp) {
    case 0: out.str("Not specified\n"); break;
    case 1: out.str("OS/2\n"); break;
    case 2: out.str("Windows\n"); break;
    case 3: out.str("Real mode DOS\n"); break;
    default: line(run, "Unknown %d\n", static_cast<int>(h.ne_exetyp)); break;
    }

    // One flag bit has two meanings, so the target system decides which line it gives.
    const bool fapi_or_self_loading = (h.ne_flags & ne::NE_FLAGS_FAPI_OR_SELF_LOADING) != 0;
    if (h.ne_exetyp == ne::NE_EXETYP_OS2) {
        out.str("Type of OS/2 application...............").str(os2_application_type(h.ne_flags));
        out.str("Family application (FAPI)..............").str(fapi_or_self_loading ? "Yes\n" : "No\n");
    }
    if (h.ne_exetyp == ne::NE_EXETYP_WINDOWS && fapi_or_self_loading) {
        out.str("Self loading application...............").str("Yes (WARNING!!!)\n");
    }

    // The high word is the segment and the low word the offset: 0x00010010 prints as #0001:0010. A
    // zero segment drops the line, whatever the offset.
    const unsigned cs = h.ne_csip >> 16, ip = h.ne_csip & 0xFFFF;
    const unsigned ss = h.ne_sssp >> 16, sp = h.ne_sssp & 0xFFFF;
    if (cs != 0) line(run, "Initial CS:IP..........................#%04X:%04X\n", cs, ip);
    if (ss != 0) line(run, "Initial SS:SP..........................#%04X:%04X\n", ss, sp);
    if (h.ne_autodata != 0) {
        line(run, "Initial DS.............................#%04X\n", unsigned{h.ne_autodata});
    }
    if (h.ne_heap != 0) {
        line(run, "Initial heap size......................%u bytes (0x%04X)\n", unsigned{h.ne_heap},
             unsigned{h.ne_heap});
    }
    if (h.ne_stack != 0) {
        line(run, "Initial stack size.....................%u bytes (0x%04X)\n", unsigned{h.ne_stack},
             unsigned{h.ne_stack});
    }
    if (library && cs != 0) {
        out.str("DLL initialization.....................");
        out.str((h.ne_flags & ne::NE_FLAGS_PER_PROCESS_INIT) != 0 ? "Per process" : "One time");
        out.str("\n");
    }
    static constexpr const char* AUTOMATIC_DATA[] = {"None", "Single", "Multiple"};
    // The bound keeps the index inside the array; a masked value of 3 prints no line.
    if (unsigned kind = h.ne_flags & ne::NE_FLAGS_AUTODATA_MASK; kind < 3) {
        out.str("Automatic data segment.................").str(AUTOMATIC_DATA[kind]).str("\n");
    }
    if ((h.ne_flags & ne::NE_FLAGS_NOT_LOADABLE) != 0) out.str("Warning: File is not loadable.\n");
    out.str("\n");
}

}  // namespace nepeek
