// A test that runs a built program as a process, in a folder of its own
// that the test writes its files into.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/builder/ne_builder.h"
#include "tests/support/run_result.h"

namespace tool_test {

class program_test : public testing::Test {
protected:
    program_test(std::string program, std::string folder_prefix)
        : program_(std::move(program)), folder_prefix_(std::move(folder_prefix)) {}

    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               (folder_prefix_ + "-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes a file into the test's folder and returns its name there.
    std::string write(const std::string& name, const nebuild::bytes& bytes) {
        EXPECT_TRUE(nebuild::write_file((dir_ / name).string(), bytes));
        return name;
    }

    static std::string slurp(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Runs the program in the test's folder with `args` (already quoted for
    // the shell; a redirection among them wins), standard input from
    // /dev/null or from the command `input` through a pipe.
    run_result run(const std::string& args, const std::string& input = "") {
        std::string command = "cd '" + dir_.string() + "' && " + (input.empty() ? "" : input + " | ") +
                              program_ + (input.empty() ? " </dev/null" : "") + " >out 2>err " + args;
        int raw = std::system(command.c_str());
        return {slurp(dir_ / "out"), slurp(dir_ / "err"), WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
    }

    std::filesystem::path dir_;

private:
    std::string program_;
    std::string folder_prefix_;
};

}  // namespace tool_test
