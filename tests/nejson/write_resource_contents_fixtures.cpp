// Writes the resource contents fixtures into the directory given, for the
// schema check of the objects both tools write for them.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/nejson/resource_contents_fixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_resource_contents_fixtures DIR\n");
        return 2;
    }
    for (const nejson_test::contents_fixture& f : nejson_test::contents_fixtures()) {
        std::ofstream out(std::string(argv[1]) + "/" + f.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.file.data()), static_cast<std::streamsize>(f.file.size()));
        if (!out) return 1;
    }
    return 0;
}
