/*
 * Checks the console layer: plain writes, formatted and fatal messages, command errors, the memory
 * limit and the paged list. Tests that care how output is cut into writes use recorded_console,
 * where each flush closes one piece; the others use console_capture and see only the joined text.
 * Fatal routines leave by an exception that end_status turns into a status, whereas cmd_error
 * returns to its caller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdline/console.h"
#include "console_capture.h"

namespace {

using cmdline::session;

// A session whose output is recorded piece by piece.
struct recorded_console {
    // The order of the members matters: they are initialised as declared, the stream needs the
    // recorder's address and the session needs both streams.
    piece_recorder recorder;
    std::ostream out{&recorder};
    std::istringstream in;
    session run{out, in};
};

TEST(ConWrite, EveryTextIsFlushedAlsoWhenEmpty) {
    recorded_console console;
    cmdline::con_write(console.run, "abc");
    cmdline::con_write(console.run, "");
    cmdline::con_write(console.run, static_cast<const char*>(nullptr));
    // The empty text and the null each leave an empty piece, which shows one flush per call even
    // with nothing to write.
    EXPECT_EQ(console.recorder.pieces, (std::vector<std::string>{"abc", "", ""}));
}

struct format_case {
    const char* name;
    std::string format;
    std::vector<const char*> texts;
    std::vector<std::string> pieces;  // after the prefix piece
};

TEST(MsgFormat, StagesAtMost127CharactersAndWritesTextsWhole) {
    const std::string x127(127, 'x');
    // The cases below keep only a pointer to these characters, so this string must live until the
    // loop is done.
    const std::string long_text(200, 't');
    // Literal text is gathered into pieces of up to 127 characters, so 300 become 127, 127 and 46.
    // A %s first writes out what has been gathered, even if that is nothing, and then its own text
    // unsplit. After exactly 127 characters the full piece is already out, so an empty piece
    // precedes the text. Only "%s" is a conversion: in "100%%s" the first percent is literal, and
    // a %s without a text left writes an empty one.
    const std::vector<format_case> cases = {
        {"plain", "plain text", {}, {"plain text", "\n"}},
        {"conversion between", "a%sb", {"X"}, {"a", "X", "b", "\n"}},
        {"conversion first writes an empty piece", "%s!", {"X"}, {"", "X", "!", "\n"}},
        {"percent d is literal", "%d and %s", {"X"}, {"%d and ", "X", "\n"}},
        {"percent before a conversion", "100%%s", {"X"}, {"100%", "X", "\n"}},
        {"two percents stay two", "%%", {}, {"%%", "\n"}},
        {"percent at the end", "50%", {}, {"50%", "\n"}},
        {"missing text is empty", "%s|%s", {"A"}, {"", "A", "|", "", "\n"}},
        {"null text is empty", "<%s>", {nullptr}, {"<", "", ">", "\n"}},
        {"300 characters", std::string(300, 'y'), {},
         {std::string(127, 'y'), std::string(127, 'y'), std::string(46, 'y'), "\n"}},
        {"exactly 127", x127, {}, {x127, "\n"}},
        {"128", x127 + "z", {}, {x127, "z", "\n"}},
        {"conversion after a full piece", x127 + "%s", {"A"}, {x127, "", "A", "\n"}},
        {"long text is not staged", "<%s>", {long_text.c_str()}, {"<", long_text, ">", "\n"}},
    };
    for (const format_case& c : cases) {
        SCOPED_TRACE(c.name);
        recorded_console console;
        cmdline::msg_format(console.run, "P: ", c.format.c_str(), std::span<const char* const>(c.texts));
        std::vector<std::string> expected = {"P: "};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(console.recorder.pieces, expected);
    }
}

TEST(MsgFatal, WritesPrefixAndEndsTheRunWithStatus1) {
    console_capture console;
    // "%d" takes no argument, so "X" goes to the %s.
    const auto status = end_status([&] { cmdline::msg_fatal(console.run, "value %d is %s", {"X"}); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(console.output(), "Fatal error: value %d is X\n");
}

TEST(MsgFatalFile, DetailIsLeftOutWhenNull) {
    struct file_case {
        const char* message;
        const char* detail;
        const char* expected;
    };
    // A null detail drops the " -- " separator along with the text.
    const std::vector<file_case> cases = {
        {"Cannot open .EXE file", "File not found",
         "Fatal error: Cannot open .EXE file -- File not found \"prog.exe\".\n"},
        {"Unexpected EOF", nullptr, "Fatal error: Unexpected EOF \"prog.exe\".\n"},
    };
    for (const file_case& c : cases) {
        console_capture console;
        const auto status =
            end_status([&] { cmdline::msg_fatal_file(console.run, c.message, c.detail, "prog.exe"); });
        EXPECT_EQ(status, 1);
        EXPECT_EQ(console.output(), c.expected);
    }
}

TEST(CmdError, QuotesTheArgumentUnlessNullAndReturns) {
    console_capture console;
    // An empty argument is still quoted, as "", while a null one leaves the quotes out altogether.
    cmdline::cmd_error(console.run, "Invalid file name", "");
    cmdline::cmd_error(console.run, "Invalid file name", nullptr);
    cmdline::cmd_error(console.run, "Unknown command switch", "-x");
    EXPECT_EQ(console.output(),
              "Fatal error: Invalid file name \"\".\n"
              "Fatal error: Invalid file name.\n"
              "Fatal error: Unknown command switch \"-x\".\n");
}

TEST(CmdError, QuotesControlCharactersInTheirVisibleForm) {
    console_capture console;
    // A control byte is shown as '^' and the character 64 above it: newline, 10, becomes ^J and
    // escape, 27, becomes ^[. Delete becomes ^?, while a plain '^' and bytes above 0x7f pass
    // unchanged.
    cmdline::cmd_error(console.run, "Unknown command switch", "-a\nb\x1b[1m\x7f^\xe9");
    EXPECT_EQ(console.output(), "Fatal error: Unknown command switch \"-a^Jb^[[1m^?^\xe9\".\n");
}

TEST(MsgFatalFile, QuotesTheNameInItsVisibleForm) {
    // The name must be converted both with and without a detail, since the two produce different
    // messages.
    for (const char* detail : {"File not found", static_cast<const char*>(nullptr)}) {
        console_capture console;
        const auto status = end_status(
            [&] { cmdline::msg_fatal_file(console.run, "Cannot open .EXE file", detail, "evil\n\tname.exe"); });
        EXPECT_EQ(status, 1);
        EXPECT_EQ(console.output(), std::string("Fatal error: Cannot open .EXE file") +
                                        (detail ? " -- File not found" : "") + " \"evil^J^Iname.exe\".\n");
    }
}

TEST(MemAlloc, ExhaustedMemoryEndsTheRun) {
    console_capture console;
    console.run.memory_limit = 100;
    void* first = cmdline::mem_alloc(console.run, 60);
    // A request for zero bytes still yields a distinct, non-null pointer. The second request for
    // 60 would bring the total to at least 120 and passes the limit of 100.
    void* empty = cmdline::mem_alloc(console.run, 0);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(empty, nullptr);
    EXPECT_NE(first, empty);
    const auto status = end_status([&] { cmdline::mem_alloc(console.run, 60); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(console.output(), "Fatal error: Out of memory.\n");
}

TEST(MemExhausted, WritesOutOfMemory) {
    console_capture console;
    EXPECT_EQ(end_status([&] { cmdline::mem_exhausted(console.run); }), 1);
    EXPECT_EQ(console.output(), "Fatal error: Out of memory.\n");
}

// "line <from>\n" ... "line <to>\n"
std::string lines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

const std::string pause = "\nHit return for more -> \n\n\n\n\n";

struct page_case {
    int line_count;
    std::string input;
    std::string expected;
    int left_in_input;  // the next character of standard input, or EOF
};

TEST(PageList, PausesBeforeLine21AndEvery21LinesAfter) {
    const std::vector<page_case> cases = {
        {0, "", "", EOF},
        {20, "abc", lines(1, 20), 'a'},
        {21, "abc", lines(1, 20) + pause + lines(21, 21), 'b'},
        {41, "abc", lines(1, 20) + pause + lines(21, 41), 'b'},
        {45, "abc", lines(1, 20) + pause + lines(21, 41) + pause + lines(42, 45), 'c'},
        {45, "", lines(1, 20) + pause + lines(21, 41) + pause + lines(42, 45), EOF},
    };
    for (const page_case& c : cases) {
        SCOPED_TRACE(c.line_count);
        std::vector<std::string> texts;
        for (int i = 1; i <= c.line_count; ++i) texts.push_back("line " + std::to_string(i));
        std::vector<const char*> list;
        // The pointers are taken only after all texts are stored, because a growing vector may
        // move its strings and leave earlier pointers dangling.
        for (const std::string& text : texts) list.push_back(text.c_str());
        // page_list receives no count, so the null entry marks the end of the list.
        list.push_back(nullptr);

        console_capture console;
        console.in.str(c.input);
        cmdline::page_list(console.run, list.data());
        EXPECT_EQ(console.output(), c.expected);
        EXPECT_EQ(console.in.get(), c.left_in_input);
    }
}

TEST(PageList, NullListWritesNothing) {
    console_capture console;
    // Here the list itself is null, unlike the case of 0 lines above, which passes a list holding
    // only its end mark.
    cmdline::page_list(console.run, nullptr);
    EXPECT_EQ(console.output(), "");
}

}  // namespace
