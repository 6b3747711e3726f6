/*
 * Checks the two lookups that give text for an error number: one from a fixed table of DOS codes,
 * the other from errno. The second takes no argument, so its tests set errno by hand first. The
 * last test passes its result on to a fatal file message, to show how the two work together.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>

#include "cmdline/console.h"
#include "cmdline/error_text.h"
#include "console_capture.h"

namespace {

TEST(DosErrorText, TableCoversCodes0To24) {
    const std::map<int, std::string> texts = {
        {1, "Invalid function"}, {2, "File not found"},     {3, "Path not found"},
        {4, "Too many files open"}, {5, "Access denied"},   {6, "Invalid handle"},
        {12, "Invalid access"},  {15, "Invalid drive"},     {16, "Current directory"},
        {17, "Not same device"}, {18, "No more files"},     {21, "Write failed"},
        {22, "EOF encountered"},
    };
    // The range runs past both ends of the table, and the gaps inside it, such as 7 to 11, must
    // give null rather than the text of a neighbouring code.
    for (int code = -1; code <= 30; ++code) {
        const char* text = cmdline::dos_error_text(code);
        const auto expected = texts.find(code);
        if (expected == texts.end()) {
            EXPECT_EQ(text, nullptr) << code;
        } else {
            EXPECT_STREQ(text, expected->second.c_str()) << code;
        }
    }
}

// The host's error numbers are not DOS codes: each reads as the host says,
// only a missing file keeps the DOS text.
TEST(ErrorText, HostTextForTheHostsErrorNumber) {
    const std::map<int, const char*> texts = {
        {ENOENT, "File not found"},   {EISDIR, "Is a directory"}, {EACCES, "Permission denied"},
        {EIO, std::strerror(EIO)},    {ENOTDIR, std::strerror(ENOTDIR)},
        {EMFILE, std::strerror(EMFILE)},
    };
    for (const auto& [number, text] : texts) {
        errno = number;
        EXPECT_STREQ(cmdline::error_text(), text) << number;
        EXPECT_EQ(errno, number);  // not cleared
    }
}

TEST(ErrorText, NoErrorNumberLeavesTheDetailOutOfAFileMessage) {
    console_capture console;
    // With errno at 0 the message must end right after the quoted name, with no empty detail
    // behind it.
    errno = 0;
    EXPECT_EQ(end_status([&] {
                  cmdline::msg_fatal_file(console.run, "Cannot open .EXE file", cmdline::error_text(), "a.exe");
              }),
              1);
    EXPECT_EQ(console.output(), "Fatal error: Cannot open .EXE file \"a.exe\".\n");
}

}  // namespace
