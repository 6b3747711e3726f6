// Pieces of the expected report text that the report tests share, so that a
// test spells out only the lines its case is about.
#pragma once

#include <string>

#include "tests/nepeek/run_nepeek_helper.h"

namespace nepeek_test {

inline std::string program_title(const std::string& name) {
    return "Dump of the .EXE file -- " + name + "\n\n";
}

inline std::string dll_title(const std::string& name) { return "Dump of the .DLL file -- " + name + "\n\n"; }

// The header information block around its dotted lines.
inline std::string header_info(const std::string& lines) { return "Header information\n\n" + lines + "\n"; }

// What the builder's defaults give: a Windows module without automatic data.
inline const std::string WINDOWS_LINE = "Target operating system................Windows\n";
inline const std::string AUTODATA_NONE = "Automatic data segment.................None\n";
inline const std::string AUTODATA_SINGLE = "Automatic data segment.................Single\n";
inline const std::string AUTODATA_MULTIPLE = "Automatic data segment.................Multiple\n";
inline const std::string DEFAULT_HEADER = header_info(WINDOWS_LINE + AUTODATA_NONE);

inline std::string dlls_called(const std::string& lines) {
    return "DLLs called by this program\n\n" + lines + "\n\n";
}

inline std::string exported_entry_points(const std::string& lines) {
    return "Exported entry points\n\n" + lines + "\n\n";
}

inline std::string imported_references(const std::string& lines) { return "Imported references\n\n" + lines; }

// A run that ends after the banner with one "Fatal error: " line.
inline run_result fatal_after_banner(const std::string& message) {
    return {BANNER + "Fatal error: " + message + "\n", "", 1};
}

inline run_result not_windows(const std::string& name) {
    return fatal_after_banner("Not a Windows .EXE file -- \"" + name + "\".");
}

inline run_result unexpected_eof(const std::string& name) {
    return fatal_after_banner("Unexpected EOF \"" + name + "\".");
}

}  // namespace nepeek_test
