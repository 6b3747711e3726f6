// The number forms of buffered text output, which write their digits a pair
// or four at a time: every width of decimal and the padded hexadecimal forms,
// checked against the C library's own %u and %0Nx.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "io/line_writer.h"
#include "io/text_output.h"

namespace {

std::vector<std::uint32_t> numbers_at_every_width() {
    std::vector<std::uint32_t> values = {0, 0xF, 0x10, 0xFF, 0x100, 0xFFF, 0x1000, 0xFFFF, 0x10000,
                                         0x12345678, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    for (std::uint64_t power = 1; power <= 1000000000; power *= 10) {
        for (std::uint64_t value : {power - 1, power, power + 1, 2 * power - 1, 9 * power + 9 * (power / 10)}) {
            values.push_back(static_cast<std::uint32_t>(value));
        }
    }
    return values;
}

std::string printed(const char* format, int width, std::uint32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, format, width, static_cast<unsigned>(value));
    return text;
}

TEST(TextOutput, NumbersAsTheCLibraryPrintsThem) {
    std::ostringstream sink;
    std::string expected;
    {
        io::text_output out(sink);
        for (std::uint32_t value : numbers_at_every_width()) {
            out.dec(value).ch(' ');
            expected += std::to_string(value) + " ";
            for (int digits : {1, 2, 4, 8, 10}) {
                out.hex(value, digits).ch(' ');
                expected += printed("%0*x", digits, value) + " ";
            }
            {
                io::line_writer line(out, 32);
                line.dec(value).ch('|').hex(value, 4).ch('\n');
            }
            expected += std::to_string(value) + "|" + printed("%0*x", 4, value) + "\n";
            const auto as_signed = static_cast<std::int32_t>(value);
            out.sdec(as_signed).ch('\n');
            expected += std::to_string(as_signed) + "\n";
        }
        out.flush();
    }
    EXPECT_EQ(sink.str(), expected);
}

}  // namespace
