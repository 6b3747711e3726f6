// Damaged and refused files for the tests of both tools' JSON objects: each
// holds a fault the text modes write a note, a warning or a failure for, so
// that the object's "warnings" and "error" and the run's standard error
// can be compared with them.
#pragma once

#include <string>
#include <vector>

#include "tests/builder/ne_builder.h"

namespace json_test {

struct fixture {
    std::string name;  // a file name, ending in .exe or .dll
    nebuild::bytes file;
};

std::vector<fixture> damaged_fixtures();

}  // namespace json_test
