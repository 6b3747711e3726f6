// -extract DIR: the resources of the run's file written as standard files
// into DIR, one line on standard output for each file written and nothing
// else there: every message of the run goes to standard error.
//
// Group icons become .ico files and group cursors .cur files with the
// images they name (icon and cursor resources are written only inside
// their groups), bitmaps .bmp files, fonts .fnt files and every other
// resource its raw bytes as a .bin, clipped at the end of the file. Names
// come from nepeek/extract_names.h; files are only ever created new. The
// files together hold no more than the resources' bytes in the file (each
// byte once, with room for the headers the standard files add), so that a
// group naming one image thousands of times cannot fill the disk.
//
// A damaged resource, a file that exists and a write that fails are each
// warned about and skipped; the run then goes on, and ends with status 1.
#pragma once

#include "io/output_directory.h"
#include "nepeek/report.h"

namespace nepeek {

// Writes the files through `outputs` and returns the run's exit status.
int extract_resources(report& run, io::output_files& outputs);

}  // namespace nepeek
