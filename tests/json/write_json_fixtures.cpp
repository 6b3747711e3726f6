// Writes the damaged and refused files of the JSON tests into a folder, for
// the schema check, which runs the built programs on them.
#include <iostream>

#include "tests/json/json_fixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_json_fixtures DIRECTORY\n";
        return 1;
    }
    for (const json_test::fixture& f : json_test::damaged_fixtures()) {
        if (!nebuild::write_file(std::string(argv[1]) + "/" + f.name, f.file)) return 1;
    }
    return 0;
}
