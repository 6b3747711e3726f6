// -impmake: the import names file of a DLL, written instead of the report.
// One "-IMPORT name=MODULE.ordinal" line per name of the resident and the
// non-resident name table (but their first entries, the module name and the
// description), each with its ordinal, in ordinal order, behind a comment
// header; the file is read back later as a command file when dumping a
// program that imports from the DLL, and names the same imports.
#pragma once

#include <string_view>

#include "cmdline/comtree.h"
#include "nepeek/report.h"

namespace nepeek {

// Collects the DLL's names into the import_name_tree, then writes the whole
// file to the report text. Nothing is written until every name is collected,
// so a run that ends for want of memory leaves no partial file.
void write_import_file(report& run);

// The line of one node of the import_name_tree, as the walk over the tree
// writes it: a node keyed MODULE.ordinal=name for `module` with the ordinal
// in five digits, as write_import_file keys them, gives the line of that
// name; any other node gives nothing. A name is written with the backslashes
// that the symbol rules read. Where no escape makes the line read back as
// the same import (see import_text.h), a comment line stands in its place.
void write_import_line(report& run, std::string_view module, const cmdline::sym_node* node);

}  // namespace nepeek
