/*
 * Parses an unsigned 32-bit number in one pass by feeding each digit to four accumulators, for
 * radix 2, 8, 10 and 16. The last character then picks the accumulator whose value counts, and a
 * failed choice is reported through bad_number with the result left unchanged.
 */
#include "cmdline/number.h"

#include <array>

#include "cmdline/console.h"
#include "cmdline/letter_case.h"

namespace cmdline {

namespace {

// One radix's reading of the digits so far. Every radix reads the same
// digits at once, because only the last character tells which one was meant.
struct accumulator {
    enum class state { no_digit, valid, invalid };

    std::uint32_t radix;
    std::uint32_t value = 0;
    state status = state::no_digit;

    void add(std::uint32_t digit) {
        // Invalid is final; otherwise a later small digit would make the reading valid again.
        if (status == state::invalid) return;
        // The 64-bit product cannot wrap, since even 0xFFFFFFFF * 16 + 15 fits.
        const std::uint64_t next = std::uint64_t{value} * radix + digit;
        if (digit >= radix || next > 0xFFFFFFFFu) {
            status = state::invalid;
            return;
        }
        value = static_cast<std::uint32_t>(next);
        status = state::valid;
    }
};

// The digit value of '0'-'9' and 'A'-'F', or -1.
int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int bad_number(session& run, const char* text) {
    cmd_error(run, "Bad number specified on command line", text);
    return 1;
}

}  // namespace

int parse_number(session& run, std::uint32_t& result, const char* text) {
    std::array<accumulator, 4> radixes = {accumulator{2}, accumulator{8}, accumulator{10},
                                          accumulator{16}};
    accumulator& binary = radixes[0];
    accumulator& octal = radixes[1];
    accumulator& decimal = radixes[2];
    accumulator& hexadecimal = radixes[3];

    auto take = [&](const accumulator& chosen) {
        // Also refuses a reading without digits, as for an empty text or a lone "H".
        if (chosen.status != accumulator::state::valid) return bad_number(run, text);
        result = chosen.value;
        return 0;
    };

    for (const char* p = text;; ++p) {
        const char c = to_upper_letter(*p);
        if (c == '_') continue;
        if (c == '\0') return take(decimal);
        // 'B' is a suffix only in last place: "1B" is binary 1, while in "1BH" it is the digit 11,
        // which invalidates the three smaller radixes and gives 1 * 16 + 11 = 27.
        if (p[1] == '\0') {
            if (c == 'B') return take(binary);
            if (c == 'Q') return take(octal);
            if (c == 'H') return take(hexadecimal);
        }
        const int digit = digit_value(c);
        if (digit < 0) return bad_number(run, text);
        for (accumulator& radix : radixes) radix.add(static_cast<std::uint32_t>(digit));
    }
}

}  // namespace cmdline
