/*
 * Checks how file names are completed, cut to a base name and upper-cased, and how a file is
 * opened in binary mode. The completion cases get their existing files from a listed_files object
 * built from three names, so the outcome depends on that list. The open tests work on a real
 * temporary file, which the fixture writes before each test and removes after it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cmdline/error_text.h"
#include "cmdline/file_names.h"
#include "tests/support/listed_files.h"

namespace {

using tool_test::listed_files;

TEST(MakeFileName, EveryCharacterIsPartOfTheNameAndTheExtensionComesOnlyWhereNoFileIs) {
    struct file_name_case {
        std::string input;
        const char* extension;
        std::optional<std::string> name;
    };
    // These lengths sit on either side of the longest accepted result, 4095 characters: 4091 plus
    // ".exe" is 4095 and passes, 4092 plus ".exe" is 4096 and is refused.
    const std::string n4091(4091, 'n');
    const std::string n4092(4092, 'n');
    const std::vector<file_name_case> cases = {
        {"a", ".exe", "a.exe"},
        {"a", nullptr, "a"},
        {"", ".exe", ".exe"},
        {"lib.dll", ".exe", "lib.dll"},
        {"a.", ".exe", "a."},                    // an empty extension is an extension
        {"dir.x/a", ".exe", "dir.x/a.exe"},      // only the last component counts
        {"dir.x\\a", ".exe", "dir.x\\a"},       // a backslash is no separator
        {"3f2a9bc1", ".exe", "3f2a9bc1"},        // an existing file keeps its name
        {"dir/prog", ".exe", "dir/prog"},
        {"ver", ".exe", "ver.exe"},              // ver.exe is opened when there is no ver
        {"a,b", ".exe", "a,b.exe"},              // no character ends the name
        {"a;b", ".exe", "a;b.exe"},
        {"SETUP.EXE;1", ".exe", "SETUP.EXE;1"},
        {"c:a", ".exe", "c:a.exe"},              // no drive letters
        {":a", ".exe", ":a.exe"},
        {"ab:c.dll", ".exe", "ab:c.dll"},
        {std::string(4095, 'n'), nullptr, std::string(4095, 'n')},
        {std::string(4096, 'n'), nullptr, std::nullopt},
        {n4091, ".exe", n4091 + ".exe"},
        {n4092, ".exe", std::nullopt},
        {std::string(4093, 'n'), ".x", std::string(4093, 'n') + ".x"},
        {std::string(4094, 'n'), ".x", std::nullopt},
        {"d/" + n4092, ".exe", "d/" + n4092},    // an existing file needs no extension
    };
    // The third name is 4094 characters long and would reach 4098 with ".exe". Its case succeeds
    // only if the existing file is found before the length with the extension is judged.
    listed_files files({"3f2a9bc1", "dir/prog", "d/" + n4092});
    for (const file_name_case& c : cases) {
        // Inputs run to 4096 characters, so the trace shows the first 20 and the length.
        SCOPED_TRACE(c.input.substr(0, 20) + " (" + std::to_string(c.input.size()) + ")");
        EXPECT_EQ(cmdline::make_file_name(c.input.c_str(), c.extension, files), c.name);
    }
}

TEST(BaseName, LastComponentUpToItsFirstDot) {
    struct base_case {
        const char* path;
        const char* base;
    };
    const std::vector<base_case> cases = {
        {"dir/mod.x.dll", "mod"},
        {"mod", "mod"},
        {"a/b", "b"},
        {"c:x.y", "c:x"},                   // ':' and '\\' are part of a name
        {"D:\\dir\\mod.dll", "D:\\dir\\mod"},
        {"dir/.hidden", ""},
        {"dir/", ""},
        {"", ""},
    };
    for (const base_case& c : cases) {
        std::array<char, 32> output{};
        EXPECT_STREQ(cmdline::base_name(output, c.path), c.base) << c.path;
    }
}

TEST(BaseName, CutsToTheOutputBuffer) {
    // Four characters hold three letters and the closing null, so "module" is cut to "mod".
    std::array<char, 4> output{};
    EXPECT_STREQ(cmdline::base_name(output, "dir/module.dll"), "mod");
}

TEST(UpperCase, OnlyLettersChange) {
    // '_' and '{' lie just outside the letter ranges in ASCII, and \xE9 is a byte above 0x7F; all
    // three must come through unchanged.
    char text[] = "abc_Z9{\xE9z";
    cmdline::upper_case(text);
    EXPECT_STREQ(text, "ABC_Z9{\xE9Z");
}

class open_binary_file : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time off each other's file.
        path_ = std::filesystem::temp_directory_path() / ("common-tests-open-" + std::to_string(::getpid()));
        // The unnamed stream closes at the end of this statement, so the four bytes are in the
        // file before a test opens it.
        std::ofstream(path_) << "MZ\r\n";
    }
    void TearDown() override { std::filesystem::remove(path_); }

    std::filesystem::path path_;
};

TEST_F(open_binary_file, ReadsBytesWithoutTranslation) {
    cmdline::file_handle file = cmdline::open_binary(path_.c_str(), "r");
    ASSERT_TRUE(file);
    // The fifth byte stays zero and ends the string for the comparison below.
    char bytes[5] = {};
    EXPECT_EQ(std::fread(bytes, 1, 4, file.get()), 4u);
    EXPECT_STREQ(bytes, "MZ\r\n");
}

TEST_F(open_binary_file, MissingFileGivesFileNotFound) {
    // Cleared so that the text checked below can't stem from an earlier failure.
    errno = 0;
    EXPECT_FALSE(cmdline::open_binary((path_.string() + ".missing").c_str(), "r"));
    EXPECT_STREQ(cmdline::error_text(), "File not found");
}

TEST_F(open_binary_file, ModeLongerThan28CharactersIsRefused) {
    // The file exists, so the refusal is down to the mode, which is one character over the limit.
    EXPECT_FALSE(cmdline::open_binary(path_.c_str(), std::string(29, 'r').c_str()));
}

}  // namespace
