#include "nepeek/bound_program.h"

namespace nepeek {

// Extender-bound programs are not read yet: no directory, no lines.
void read_dll_directory(report&) {}
void write_bound_line(report&) {}
void write_bound_dlls(report&) {}

}  // namespace nepeek
