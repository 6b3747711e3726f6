// The built program, run as a process: what only a process meets, such as
// standard input from a file or a pipe, writes the same as the in-process
// runs.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/nepeek/run_nepeek_helper.h"
#include "tests/support/program_test.h"

namespace nepeek_test {
namespace {

namespace fs = std::filesystem;

class NepeekBinary : public tool_test::program_test {
protected:
    NepeekBinary() : program_test(NEPEEK_BINARY, "nepeek-binary") {}
};

nebuild::bytes library() {
    nebuild::ne_builder b;
    b.dll("DEMO").resident_name("Init", 1).description("A library").nonresident_name("Work", 2);
    return b.build();
}

TEST_F(NepeekBinary, StandardInputFromAFileAndFromAPipe) {
    write("demo.dll", library());
    io::memory_files files;
    files.set_standard_input(library());
    for (const std::string options : {"", "-resources "}) {
        SCOPED_TRACE(options);
        std::vector<std::string> args = {"-"};
        if (!options.empty()) args.insert(args.begin(), options.substr(0, options.size() - 1));
        const run_result in_process = run_args(args, files);
        EXPECT_EQ(in_process.status, 0);
        EXPECT_EQ(run(options + "- <demo.dll"), in_process);
        EXPECT_EQ(run(options + "-", "cat demo.dll"), in_process);
    }
    EXPECT_EQ(run("-", "printf MZ"), (run_result{BANNER + "Fatal error: Unexpected EOF \"(standard input)\".\n", "", 1}));
}

TEST_F(NepeekBinary, StandardOutputThatCannotBeWritten) {
    write("demo.dll", library());
    const std::string full = "Fatal error: Cannot write standard output -- No space left on device.\n";
    EXPECT_EQ(run("demo.dll >/dev/full"), (run_result{"", full, 1}));
    EXPECT_EQ(run("-impmake demo.dll >/dev/full"), (run_result{"", full, 1}));
    // The run's own failure, written to standard output, is lost with it.
    EXPECT_EQ(run("missing.dll >/dev/full"), (run_result{"", full, 1}));

    // A pipe closed early ends the run by SIGPIPE, as for any program, and
    // nothing is said about it.
    nebuild::ne_builder b;
    b.dll("MANY");
    for (std::uint16_t ordinal = 1; ordinal <= 5000; ++ordinal) {
        b.resident_name("Export" + std::to_string(ordinal), ordinal);
    }
    write("many.dll", b.build());
    const std::string command = "cd '" + dir_.string() + "' && bash -c '" + NEPEEK_BINARY +
                                " many.dll 2>err | head -c 1 >/dev/null; echo ${PIPESTATUS[0]} >status'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(slurp(dir_ / "status"), "141\n");
    EXPECT_EQ(slurp(dir_ / "err"), "");
}

TEST_F(NepeekBinary, PathsAsTheHostHasThem) {
    // 300 characters: folders of 99 characters each, then the file.
    const std::string long_path =
        std::string(99, 'd') + "/" + std::string(99, 'e') + "/" + std::string(92, 'f') + "/lib.dll";
    fs::create_directories(dir_ / fs::path(long_path).parent_path());
    for (const std::string& name : {long_path, std::string("SETUP.EXE;1"), std::string("a,b.dll"),
                                   std::string("ab:c.dll"), std::string("a:b.dll"), std::string("3f2a9bc1")}) {
        SCOPED_TRACE(name.substr(0, 20));
        write(name, library());
        io::memory_files files;
        files.add(name, library());
        const run_result in_process = run_args({name}, files);
        EXPECT_EQ(in_process.status, 0);
        EXPECT_EQ(run("'" + name + "'"), in_process);
    }
    // A folder of the name as given is no file: ".exe" is added.
    fs::create_directories(dir_ / "ver");
    write("ver.exe", library());
    io::memory_files files;
    files.add("ver.exe", library());
    EXPECT_EQ(run("ver"), run_args({"ver"}, files));
    // A component longer than the host allows: the host's own reason.
    const std::string too_long(300, 'n');
    EXPECT_EQ(run(too_long),
              (run_result{BANNER + "Fatal error: Cannot open .EXE file -- File name too long \"" + too_long + ".exe\".\n",
                          "", 1}));
}

}  // namespace
}  // namespace nepeek_test
