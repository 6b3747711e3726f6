// Libraries whose resources have decoded contents, for the tests of the
// objects' "contents" and for the schema check of the objects written for
// them: each decoded type, damaged contents, records that share one large
// block, and types and tables that have no contents.
#pragma once

#include <string>
#include <vector>

#include "tests/builder/ne_builder.h"

namespace nejson_test {

// A string table, a menu with nested popups, a dialog with every predefined
// class, accelerators and a name table.
nebuild::bytes text_like_types();
// A group icon with a PNG image, a group cursor, bitmaps of both headers, a
// font directory and a font.
nebuild::bytes images_and_fonts();
// In table order: a string longer than its block, a menu without its end
// flag, a menu nested past the decoder's limit, a dialog cut inside a
// control, an icon, a group naming it and an image that is missing, and an
// accelerator table the file's end cuts.
nebuild::bytes damaged_contents();
// Six string tables whose records all name one block of 400 KiB.
nebuild::bytes shared_large_block();
// Raw data, a named type and version information.
nebuild::bytes undecoded_types();
// A string table and a menu in an OS/2 table.
nebuild::bytes os2_table();

struct contents_fixture {
    std::string name;
    nebuild::bytes file;
};

std::vector<contents_fixture> contents_fixtures();

}  // namespace nejson_test
