// -JSON: each file's JSON object on standard output in place of its
// listing, and its notes, warnings and failure on standard error in the
// listing's words, since standard output holds only objects.
#pragma once

#include <string>

#include "io/file_kinds.h"
#include "io/input_file.h"
#include "nelist/listing.h"
#include "nelist/run.h"

namespace nelist {

// Writes the object of the file `argument` names ("-": standard input) and
// returns the file's exit status. `several_files` puts "FILE: " before a
// failure line, as in a listing of several files.
int list_json_file(const std::string& argument, const listing_options& options, bool several_files,
                   const console& con, io::file_system& files, io::file_kinds& kinds);

}  // namespace nelist
