/*
 * Checks that number text from the command line becomes a 32-bit value, and that the handler made
 * for a 16-bit target stores such a value and reports failure. Each case gets its own
 * console_capture and a target preset to a marker, which shows whether anything was stored and
 * lets the exact output be compared.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cmdline/comcmdl.h"
#include "cmdline/number.h"
#include "console_capture.h"

namespace {

struct number_case {
    std::string text;
    std::optional<std::uint32_t> value;  // none: refused
};

TEST(ParseNumber, RadixSuffixesUnderscoresAndOverflow) {
    // Each radix is tried at 4294967295, the largest 32-bit value, and just past it, where the
    // text must be refused. A B before a final H is a digit: 1BH is 1 * 16 + 11 = 27.
    const std::vector<number_case> cases = {
        {"0", 0},
        {"1_000", 1000},
        {"0FFH", 255},
        {"0ffh", 255},
        {"0F_FH", 255},
        {"377Q", 255},
        {"377q", 255},
        {"1010B", 10},
        {"1B", 1},     // a final B always means binary
        {"1BH", 27},
        {"0FFFFFFFFH", 4294967295u},
        {"4294967295", 4294967295u},
        {"37777777777Q", 4294967295u},
        {std::string(32, '1') + "B", 4294967295u},
        {"1_B", 1},
        {"100000000H", std::nullopt},
        {"4294967296", std::nullopt},
        {"40000000000Q", std::nullopt},
        {std::string(33, '1') + "B", std::nullopt},
        {"", std::nullopt},
        {"_", std::nullopt},
        {"___", std::nullopt},
        {"H", std::nullopt},
        {"B", std::nullopt},
        {"12H_", std::nullopt},  // the H is not last
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"FF", std::nullopt},    // hexadecimal digits need the H
        {"2B", std::nullopt},
        {"8Q", std::nullopt},
        {"12G", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const number_case& c : cases) {
        SCOPED_TRACE(c.text);
        console_capture console;
        // No case yields 77, so finding it afterwards proves that a refused text left the result
        // alone.
        std::uint32_t result = 77;
        const int status = cmdline::parse_number(console.run, result, c.text.c_str());
        if (c.value) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(result, *c.value);
            EXPECT_EQ(console.output(), "");
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(result, 77u);
            EXPECT_EQ(console.output(), "Fatal error: Bad number specified on command line \"" + c.text + "\".\n");
        }
    }
}

TEST(NumberHandler, StoresTheLow16BitsAndFailsSilentlyAbove65535) {
    struct handler_case {
        const char* text;
        int result;
        std::uint16_t stored;
        const char* output;
    };
    // A value that is too large still changes the target: 70000 - 65536 = 4464 is stored although
    // the handler returns 1, and nothing is printed. Only text that is no number, such as "x",
    // leaves the preset 9 and prints a message.
    const std::vector<handler_case> cases = {
        {"65535", 0, 65535, ""},
        {"0FFFFH", 0, 65535, ""},
        {"65536", 1, 0, ""},
        {"70000", 1, 4464, ""},
        {"x", 1, 9, "Fatal error: Bad number specified on command line \"x\".\n"},
    };
    for (const handler_case& c : cases) {
        SCOPED_TRACE(c.text);
        console_capture console;
        std::uint16_t target = 9;
        EXPECT_EQ(cmdline::number_handler(target)(console.run, c.text), c.result);
        EXPECT_EQ(target, c.stored);
        EXPECT_EQ(console.output(), c.output);
    }
}

}  // namespace
