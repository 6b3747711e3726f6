// The built program, run as a process on files the builder wrote: the same
// output and exit status as the in-process runs, and the host's own errors.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/nelist/run_nelist_helper.h"
#include "tests/support/program_test.h"

namespace nelist_test {
namespace {

namespace fs = std::filesystem;

class BinaryTest : public tool_test::program_test {
protected:
    BinaryTest() : program_test(NELIST_BINARY, "nelist-binary") {}
};

TEST_F(BinaryTest, ListsFileLikeTheRunFunction) {
    auto file = nebuild::ne_builder()
                    .dll("DEMO")
                    .add_segment(nebuild::code_segment(32))
                    .fixed_entries(1, {{0x0010}})
                    .resident_name("Entry", 1)
                    .build();
    std::string path = write("demo.dll", file);
    for (const std::string options : {"", "-EXPORTS ", "-MAGIC ", "-NORELOC "}) {
        SCOPED_TRACE(options);
        run_result in_process = list(file, options.empty() ? std::vector<std::string>{}
                                                         : std::vector<std::string>{options.substr(0, options.size() - 1)},
                                     path);
        EXPECT_EQ(run(options + path), in_process);
    }
}

TEST_F(BinaryTest, UsageAndNoArguments) {
    run_result usage = run("");
    EXPECT_EQ(usage.status, 1);
    EXPECT_EQ(usage.err, BANNER);
    EXPECT_EQ(usage, run_args({}));
}

TEST_F(BinaryTest, HostErrors) {
    EXPECT_EQ(run("missing"),
              (run_result{"", BANNER + "nelist fail: No such file or directory\n", 1}));
    // A directory opens but cannot be read.
    fs::create_directories(dir_ / "sub.d");
    EXPECT_EQ(run("sub.d"),
              (run_result{"", BANNER + "nelist fail: Is a directory\n", 1}));
    // An empty file is simply not an executable.
    std::string empty = write("empty.exe", {});
    EXPECT_EQ(run(empty), (run_result{"nelist fail: not an executable\n", BANNER, 1}));
}

TEST_F(BinaryTest, StandardInputFromAFileAndFromAPipe) {
    auto file = nebuild::ne_builder().dll("DEMO").add_segment(nebuild::code_segment(32))
                    .fixed_entries(1, {{0x0010}}).resident_name("Entry", 1).build();
    write("demo.dll", file);
    io::memory_files files;
    files.set_standard_input(file);
    files.add("demo.dll", file);
    for (const std::string options : {"-", "-EXPORTS -", "-MAGIC - demo.dll"}) {
        SCOPED_TRACE(options);
        std::vector<std::string> args;
        for (std::size_t at = 0; at < options.size();) {
            std::size_t end = options.find(' ', at);
            if (end == std::string::npos) end = options.size();
            args.push_back(options.substr(at, end - at));
            at = end + 1;
        }
        const run_result in_process = run_args(args, files);
        EXPECT_EQ(run(options + " <demo.dll"), in_process);
        EXPECT_EQ(run(options, "cat demo.dll"), in_process);
    }
    // A pipe that holds no executable, and one that delivers nothing.
    EXPECT_EQ(run("-MAGIC -", "echo MZ"), (run_result{"MZ -- not a new executable\n", "", 0}));
    EXPECT_EQ(run("-MAGIC -", "true"), (run_result{"nelist fail: not an executable\n", "", 1}));
}

TEST_F(BinaryTest, PathsAsTheSystemHasThem) {
    auto file = nebuild::ne_builder().dll("DEMO").add_segment(nebuild::code_segment(32)).build();
    // 300 characters: folders of 99 characters each, then the file.
    const std::string long_path =
        std::string(99, 'd') + "/" + std::string(99, 'e') + "/" + std::string(92, 'f') + "/lib.dll";
    fs::create_directories(dir_ / fs::path(long_path).parent_path());
    for (const std::string& name : {long_path, std::string("SETUP.EXE;1"), std::string("a,b.dll"),
                                   std::string("ab:c.dll"), std::string("3f2a9bc1")}) {
        SCOPED_TRACE(name.substr(0, 20));
        write(name, file);
        EXPECT_EQ(run("-MAGIC '" + name + "' '" + name + "'"),
                  (run_result{name + ": NE -- New (Segmented) Executable\n" + name +
                                  ": NE -- New (Segmented) Executable\n",
                              "", 0}));
        EXPECT_EQ(run("'" + name + "'"), list(file, {}, name));
    }
    // A folder of the name as given is no file: ".exe" is added.
    fs::create_directories(dir_ / "ver");
    write("ver.exe", file);
    EXPECT_EQ(run("-MAGIC ver"), (run_result{"NE -- New (Segmented) Executable\n", "", 0}));
}

TEST_F(BinaryTest, StandardOutputThatCannotBeWritten) {
    auto file = nebuild::ne_builder().dll("DEMO").add_segment(nebuild::code_segment(32)).build();
    write("demo.dll", file);
    const run_result full{"", "nelist fail: standard output: No space left on device\n", 1};
    EXPECT_EQ(run("-NOB demo.dll >/dev/full"), full);
    EXPECT_EQ(run("-MAGIC demo.dll demo.dll >/dev/full"), full);
    // The banner on standard error comes first.
    EXPECT_EQ(run("demo.dll >/dev/full"), (run_result{"", BANNER + full.err, 1}));
    // A failure line that standard output loses is told as that loss; one
    // on standard error stays, and nothing else fails when nothing else was
    // written.
    write("junk.exe", {'X'});
    EXPECT_EQ(run("-NOB junk.exe >/dev/full"), full);
    EXPECT_EQ(run("-NOB missing.dll >/dev/full"), (run_result{"", "nelist fail: No such file or directory\n", 1}));
    // A pipe closed early ends the run by SIGPIPE, as for any program, and
    // nothing is said about it.
    std::string many;
    for (int i = 0; i < 2000; ++i) many += " demo.dll";
    const std::string command = "cd '" + dir_.string() + "' && bash -c '" + NELIST_BINARY + " -NOB" + many +
                                " 2>err | head -c 1 >/dev/null; echo ${PIPESTATUS[0]} >status'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(slurp(dir_ / "status"), "141\n");
    EXPECT_EQ(slurp(dir_ / "err"), "");
}

TEST_F(BinaryTest, AbsolutePaths) {
    auto file = nebuild::ne_builder().dll("DEMO").add_segment(nebuild::code_segment(32)).build();
    const std::string path = (dir_ / write("demo.dll", file)).string();
    EXPECT_EQ(run("'" + path + "'"), list(file, {}, path));
    EXPECT_EQ(run("/NOB '" + path + "'"), list(file, {"-NOB"}, path));
    // A directory in the root names no file (nor does /tmp.exe): an
    // unknown option, so the usage text.
    EXPECT_EQ(run("/tmp"), run_args({"/tmp"}));
    EXPECT_EQ(run("/tmp").status, 1);
    EXPECT_EQ(run("/exp/x.dll"),
              (run_result{"", BANNER + "nelist fail: No such file or directory\n", 1}));
}

}  // namespace
}  // namespace nelist_test
