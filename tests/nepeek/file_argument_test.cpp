// The file argument as the host has it: any path up to its limit, every
// character part of the name, and ".exe" added only where no file of the
// name as given is.
#include <gtest/gtest.h>

#include "tests/nepeek/report_text.h"

namespace nepeek_test {
namespace {

using namespace nebuild;

// A 300-character path: folders of 99 characters each, then the file.
const std::string LONG_PATH = std::string(99, 'd') + "/" + std::string(99, 'e') + "/" + std::string(92, 'f') + "/lib.dll";

TEST(FileArgument, PathsAsTheHostHasThem) {
    // `present` names the files that exist, all holding the same library, so only the title of the
    // report tells which one was opened.
    struct path_case {
        const char* what;
        std::string argument;
        std::vector<std::string> present;
        run_result expected;
    };
    ne_builder b;
    b.dll("LIB");
    const bytes file = b.build();
    // The whole report of the plain library, with `name` in its title.
    auto reported = [](const std::string& name) { return run_result{BANNER + dll_title(name) + DEFAULT_HEADER, "", 0}; };
    // With both "3f2a9bc1" and "3f2a9bc1.exe" present the name as given wins; "ver" gets its
    // extension because only "ver.exe" exists. The last name has 4092 characters, 4096 with
    // ".exe", and its message shows it as given and without the banner.
    const std::vector<path_case> cases = {
        {"a 300-character path", LONG_PATH, {LONG_PATH}, reported(LONG_PATH)},
        {"a version suffix after ';'", "SETUP.EXE;1", {"SETUP.EXE;1"}, reported("SETUP.EXE;1")},
        {"a comma", "a,b.dll", {"a,b.dll"}, reported("a,b.dll")},
        {"a colon inside the name", "ab:c.dll", {"ab:c.dll"}, reported("ab:c.dll")},
        {"a colon where a drive letter was", "a:b.dll", {"a:b.dll"}, reported("a:b.dll")},
        {"a name without an extension", "3f2a9bc1", {"3f2a9bc1", "3f2a9bc1.exe"}, reported("3f2a9bc1")},
        {"the .exe rule where no such file is", "ver", {"ver.exe"}, reported("ver.exe")},
        {"a missing file gets .exe for its message", "gone", {},
         fatal_after_banner("Cannot open .EXE file -- File not found \"gone.exe\".")},
        {"past the host's limit", std::string(4092, 'n'), {},
         {"Fatal error: File name too long \"" + std::string(4092, 'n') + "\".\n", "", 1}},
    };
    for (const path_case& c : cases) {
        SCOPED_TRACE(c.what);
        io::memory_files files;
        for (const std::string& name : c.present) files.add(name, file);
        EXPECT_EQ(run_args({c.argument}, files), c.expected);
    }
}

// A command file is named after '@' and holds the arguments, here just lib.dll.
TEST(FileArgument, CommandFileNamesAreHostPathsToo) {
    ne_builder b;
    b.dll("LIB");
    io::memory_files files;
    files.add("lib.dll", b.build());
    files.add("opts;1", {'l', 'i', 'b', '.', 'd', 'l', 'l', '\n'});
    const std::string long_command_file = std::string(150, 'd') + "/" + std::string(150, 'o');
    // Stored with ".cmd" but asked for without it: the 301-character name must get its extension
    // and not be cut.
    files.add(long_command_file + ".cmd", {'l', 'i', 'b', '.', 'd', 'l', 'l', '\n'});
    const run_result reported{BANNER + dll_title("lib.dll") + DEFAULT_HEADER, "", 0};
    // Had "opts;1" been split at the ';', no file of that name would be found.
    EXPECT_EQ(run_args({"@opts;1"}, files), reported);
    EXPECT_EQ(run_args({"@" + long_command_file}, files), reported);
}

}  // namespace
}  // namespace nepeek_test
