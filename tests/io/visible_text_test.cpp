// The visible form of names: control bytes in the caret form, every other
// byte as it is, a NUL ending the name; and the writers that use it, whose
// padding counts the characters written.
#include <gtest/gtest.h>

#include <sstream>

#include "io/line_writer.h"
#include "io/text_output.h"
#include "io/visible_text.h"

namespace {

TEST(VisibleText, ControlBytesInCaretForm) {
    struct visible_case {
        std::string stored;
        std::string shown;
    };
    const std::vector<visible_case> cases = {
        {"\n", "^J"},
        {"\t", "^I"},
        {"\r", "^M"},
        {"\x1b[31m", "^[[31m"},
        {"\x01", "^A"},
        {"\x1f", "^_"},
        {"\x7f", "^?"},
        {"^J", "^J"},  // a caret is written as it is
        {" ~", " ~"},
        {"\x80\xe9\xff", "\x80\xe9\xff"},
        {"Good\n; forged . 1\tEvil", "Good^J; forged . 1^IEvil"},
        {std::string("ab\0\ncd", 6), "ab"},  // a NUL ends the name: "^@" is never written
        {std::string("\0", 1), ""},
        {"", ""},
    };
    for (const visible_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stored));
        EXPECT_EQ(io::visible(c.stored), c.shown);
        EXPECT_EQ(io::visible_size(c.stored), c.shown.size());
    }
}

TEST(VisibleText, OneSpecialByteAtEveryPlaceOfNamesOfEveryLength) {
    // Plain names of up to 16 bytes are tested a word or two at a time and
    // longer ones eight bytes at a time: a control byte is found wherever it
    // lies, and bytes that only look like one in part of their bits are not.
    struct special {
        char stored;
        std::string shown;
        bool ends = false;  // a NUL ends the name
    };
    const std::vector<special> specials = {
        {'\x01', "^A"}, {'\x1f', "^_"}, {'\n', "^J"}, {'\x7f', "^?"}, {'\0', "", true},
        {' ', " "}, {'\x80', "\x80"}, {'\x9f', "\x9f"}, {'\xa0', "\xa0"}, {'\xff', "\xff"}, {'~', "~"},
    };
    for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            for (const special& s : specials) {
                std::string stored(length, 'a');
                stored[at] = s.stored;
                const std::string shown =
                    std::string(at, 'a') + s.shown + (s.ends ? "" : std::string(length - at - 1, 'a'));
                SCOPED_TRACE(testing::PrintToString(stored));
                std::ostringstream sink;
                io::text_output out(sink);
                {
                    io::line_writer line(out, io::visible_room(length));
                    line.name(stored);
                }
                out.flush();
                EXPECT_EQ(sink.str(), shown);
            }
        }
    }
}

TEST(VisibleText, WritersAndTheirPadding) {
    std::ostringstream sink;
    io::text_output out(sink);
    out.name("a\tb").ch('|');
    out.name_left("x\ny", 6).ch('|');        // four characters written, two spaces
    out.name_left("\x7f\x7f\x7f", 6).ch('|');  // six written, none
    out.name_left("long\x01name", 4).ch('|');  // longer than the width
    out.name_left(std::string("a\0b", 3), 3).ch('|');
    {
        io::line_writer line(out, io::visible_room(5) + 1);
        line.name("\x1b" "ab\n").ch('\n');
    }
    out.flush();
    EXPECT_EQ(sink.str(), "a^Ib|x^Jy  |^?^?^?|long^Aname|a  |^[ab^J\n");
}

TEST(VisibleText, NamesLongerThanTheOutputBlock) {
    // Every other byte a line end: the visible form of each copy, half as
    // long again as the output block, is written in pieces.
    std::string stored;
    std::string shown;
    for (std::size_t i = 0; i < io::text_output::CAPACITY; ++i) {
        stored += i % 2 ? '\n' : 'a';
        shown += i % 2 ? "^J" : "a";
    }
    std::ostringstream sink;
    io::text_output out(sink);
    out.str("start ").name(stored).name(stored + std::string(1, '\0') + "gone").ch('\n');
    out.flush();
    EXPECT_EQ(sink.str(), "start " + shown + shown + "\n");
}

}  // namespace
