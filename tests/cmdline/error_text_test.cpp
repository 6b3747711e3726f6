#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

#include "cmdline/console.h"
#include "cmdline/error_text.h"
#include "console_capture.h"

namespace {

TEST(ErrorText, TableCoversNumbers0To24) {
    const std::map<int, std::string> texts = {
        {1, "Invalid function"}, {2, "File not found"},     {3, "Path not found"},
        {4, "Too many files open"}, {5, "Access denied"},   {6, "Invalid handle"},
        {12, "Invalid access"},  {15, "Invalid drive"},     {16, "Current directory"},
        {17, "Not same device"}, {18, "No more files"},     {21, "Write failed"},
        {22, "EOF encountered"},
    };
    for (int number = -1; number <= 30; ++number) {
        errno = number;
        const char* text = cmdline::error_text();
        const auto expected = texts.find(number);
        if (expected == texts.end()) {
            EXPECT_EQ(text, nullptr) << number;
        } else {
            EXPECT_STREQ(text, expected->second.c_str()) << number;
        }
        EXPECT_EQ(errno, number);  // not cleared
    }
}

TEST(ErrorText, NumberWithoutTextLeavesTheDetailOutOfAFileMessage) {
    console_capture console;
    errno = 13;
    EXPECT_EQ(end_status([&] {
                  cmdline::msg_fatal_file(console.run, "Cannot open .EXE file", cmdline::error_text(), "a.exe");
              }),
              1);
    EXPECT_EQ(console.output(), "Fatal error: Cannot open .EXE file \"a.exe\".\n");
}

}  // namespace
