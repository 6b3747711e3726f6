#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cmdline/error_text.h"
#include "cmdline/file_names.h"

namespace {

using cmdline::FILE_NAME_BUFFER_SIZE;

struct file_name_case {
    std::string input;
    const char* extension;
    int result;
    std::string name;  // when the result is not -1
};

TEST(MakeFileName, DefaultExtensionDrivePrefixAndTheLengthRule) {
    const std::string n59(59, 'n');
    const std::string n60(60, 'n');
    const std::string n63(63, 'n');
    const std::string n64(64, 'n');
    const std::vector<file_name_case> cases = {
        {"a", ".exe", 1, "a.exe"},
        {"a", nullptr, 1, "a"},
        {"", ".exe", 0, ".exe"},
        {"lib.dll", ".exe", 7, "lib.dll"},
        {"a.", ".exe", 2, "a."},                 // an empty extension is an extension
        {"dir.x\\a", ".exe", 7, "dir.x\\a.exe"},  // only the last component counts
        {"dir.x/a", ".exe", 7, "dir.x/a.exe"},
        {"a,b", ".exe", 1, "a.exe"},
        {"a;b", ".exe", 1, "a.exe"},
        {"c:a", ".exe", 3, "c:a.exe"},
        {"C:\\dir\\a", ".exe", 8, "C:\\dir\\a.exe"},
        {":a", ".exe", -1, ""},
        {"ab:", ".exe", -1, ""},
        {"1:a", ".exe", -1, ""},
        {"c:d:a", ".exe", -1, ""},
        {n63, nullptr, 63, n63},
        {n64, nullptr, -1, ""},
        {"c:" + n63, nullptr, 65, "c:" + n63},
        {"c:" + n64, nullptr, -1, ""},
        {n59, ".exe", 59, n59 + ".exe"},
        {n60, ".exe", -1, ""},
        {n60, ".ab", 60, n60 + ".ab"},
        {"c:" + n59, ".exe", 61, "c:" + n59 + ".exe"},
        {n63, ".x", -1, ""},
        {n59 + ".abc", ".exe", 63, n59 + ".abc"},
    };
    for (const file_name_case& c : cases) {
        SCOPED_TRACE(c.input);
        std::array<char, FILE_NAME_BUFFER_SIZE> output{};
        EXPECT_EQ(cmdline::make_file_name(output, c.input.c_str(), c.extension), c.result);
        if (c.result >= 0) {
            EXPECT_EQ(std::string(output.data()), c.name);
        }
    }
}

TEST(MakeFileName, RefusesAnOutputBufferTooShortForTheLongestName) {
    std::array<char, FILE_NAME_BUFFER_SIZE - 1> output{};
    EXPECT_EQ(cmdline::make_file_name(output, "a", ".exe"), -1);
}

TEST(BaseName, LastComponentUpToItsFirstDot) {
    struct base_case {
        const char* path;
        const char* base;
    };
    const std::vector<base_case> cases = {
        {"D:\\dir\\mod.x.dll", "mod"},
        {"mod", "mod"},
        {"a/b", "b"},
        {"c:x.y", "x"},
        {"dir\\.hidden", ""},
        {"dir/", ""},
        {"", ""},
    };
    for (const base_case& c : cases) {
        std::array<char, 32> output{};
        EXPECT_STREQ(cmdline::base_name(output, c.path), c.base) << c.path;
    }
}

TEST(BaseName, CutsToTheOutputBuffer) {
    std::array<char, 4> output{};
    EXPECT_STREQ(cmdline::base_name(output, "dir\\module.dll"), "mod");
}

TEST(UpperCase, OnlyLettersChange) {
    char text[] = "abc_Z9{\xE9z";
    cmdline::upper_case(text);
    EXPECT_STREQ(text, "ABC_Z9{\xE9Z");
}

class open_binary_file : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() / ("common-tests-open-" + std::to_string(::getpid()));
        std::ofstream(path_) << "MZ\r\n";
    }
    void TearDown() override { std::filesystem::remove(path_); }

    std::filesystem::path path_;
};

TEST_F(open_binary_file, ReadsBytesWithoutTranslation) {
    cmdline::file_handle file = cmdline::open_binary(path_.c_str(), "r");
    ASSERT_TRUE(file);
    char bytes[5] = {};
    EXPECT_EQ(std::fread(bytes, 1, 4, file.get()), 4u);
    EXPECT_STREQ(bytes, "MZ\r\n");
}

TEST_F(open_binary_file, MissingFileGivesFileNotFound) {
    errno = 0;
    EXPECT_FALSE(cmdline::open_binary((path_.string() + ".missing").c_str(), "r"));
    EXPECT_STREQ(cmdline::error_text(), "File not found");
}

TEST_F(open_binary_file, ModeLongerThan28CharactersIsRefused) {
    EXPECT_FALSE(cmdline::open_binary(path_.c_str(), std::string(29, 'r').c_str()));
}

}  // namespace
