// -impmake: the import names file of a DLL, written instead of the report.
// One "-IMPORT name=MODULE.ordinal" line per name of the non-resident name
// table, in ordinal order, behind a comment header; the file is read back
// later as a command file when dumping a program that imports from the DLL.
#pragma once

#include "cmdline/comtree.h"
#include "nepeek/report.h"

namespace nepeek {

// Collects the DLL's names into the import_name_tree, then writes the whole
// file to the report text. Nothing is written until every name is collected,
// so a run that ends for want of memory leaves no partial file.
void write_import_file(report& run);

// The visit routine of the walk over the import_name_tree: writes the line
// of a node keyed MODULE.ordinal=name whose ordinal text begins with a digit,
// and nothing for any other node. The depth is not used.
void write_import_line(report& run, const cmdline::sym_node* node, int depth);

}  // namespace nepeek
