/*
 * Drives the command-line parser with whole argument lists and compares the console text, the log
 * of handler calls and the result as one outcome. Two parameterised tables hold the accepted and
 * the refused lines; separate tests cover positional slots, the configuration string and its error
 * messages. The file name handler runs through the same parser but writes to a buffer that is
 * checked as well. Switch name matching is tested directly, and the pairing of table rows with
 * handlers is checked at compile time.
 */
#include <gtest/gtest.h>

#include <limits.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "cmdline/comcmdl.h"
#include "cmdline/file_names.h"
#include "test_switches.h"

namespace {

// A row holds only a handler of its own calling form: a switch cannot be
// given a handler that takes other values than the parser reads for it.
template <typename Row, typename First, typename Handler>
constexpr bool row_takes = requires(First first, Handler handler) { Row{first, handler}; };
using takes_none = int (*)(cmdline::session&);
using takes_one = int (*)(cmdline::session&, const char*);
using takes_two = int (*)(cmdline::session&, const char*, const char*);
// The one positive case shows that the concept can hold at all. Without it, the negated assertions
// below would also pass if row_takes were false for every row.
static_assert(row_takes<cmdline::one_value_switch, const char*, takes_one>);
static_assert(!row_takes<cmdline::one_value_switch, const char*, takes_none>);
static_assert(!row_takes<cmdline::no_value_switch, const char*, takes_one>);
static_assert(!row_takes<cmdline::two_value_switch, const char*, takes_one>);
static_assert(!row_takes<cmdline::list_switch, const char*, takes_two>);
// A slot starts with a count instead of a name, hence the different first type. Its handler
// receives the argument, so one that takes no value does not fit.
static_assert(!row_takes<cmdline::positional_slot, std::int16_t, takes_none>);

using strings = std::vector<std::string>;

// `expected` is built by parsed() from the console text, the handler log in call order, and the
// result, 0 for success and 1 for failure.
struct command_line_case {
    strings arguments;
    parse_outcome expected;
};

TEST_F(switch_parser, ListSwitchTakesValuesUpToTheNextSwitch) {
    // The handler runs once for each value, so two values leave two "import" entries. The '='
    // inside a value is kept as it is, and "-impmake" ends the list.
    EXPECT_EQ(parse({"prog", "-IMPORT", "a=b.1", "x=y.2", "-impmake"}),
              parsed("", {"file=prog", "import=a=b.1", "import=x=y.2", "impmake"}, 0));
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// command_line_case. Each argument is cut to 16 characters to keep the cases of 4096 characters
// readable.
void PrintTo(const command_line_case& c, std::ostream* os) {
    for (const std::string& argument : c.arguments) *os << '[' << argument.substr(0, 16) << ']';
}

class command_lines : public switch_parser, public ::testing::WithParamInterface<command_line_case> {};

TEST_P(command_lines, WholeOutcome) { EXPECT_EQ(parse(GetParam().arguments), GetParam().expected); }

// Lengths on either side of the limits: a switch or a value may have 255 characters but not 256,
// and a file name up to 4096.
const std::string chars255(255, 'v');
const std::string chars256(256, 'v');
const std::string chars4096(4096, 'v');

// A list switch without values is accepted and calls no handler, so "-IMPORT" alone leaves an
// empty log. "-script" differs: its values are joined with blanks into a single call, which is
// made even when there are none. "-out", "-outp" and "-OUTPUT" all reach the same handler.
INSTANTIATE_TEST_SUITE_P(
    Accepted, command_lines,
    ::testing::Values(
        command_line_case{{"-IMPORT"}, parsed("", {}, 0)},
        command_line_case{{"-import", "a", "-impmake", "b"}, parsed("", {"import=a", "impmake", "file=b"}, 0)},
        command_line_case{{"-IMPMAKE", "-ImpMake"}, parsed("", {"impmake", "impmake"}, 0)},
        command_line_case{{"-out", "x", "-outp", "y", "-OUTPUT", "z"}, parsed("", {"out=x", "out=y", "out=z"}, 0)},
        command_line_case{{"-def", "a", "b", "-define", "c", "d"}, parsed("", {"define=a,b", "define=c,d"}, 0)},
        command_line_case{{"-script", "a", "b", "-impmake"}, parsed("", {"script=a b", "impmake"}, 0)},
        command_line_case{{"-script"}, parsed("", {"script="}, 0)},
        command_line_case{{"a b"}, parsed("", {"file=a b"}, 0)},  // an argument may hold blanks
        command_line_case{{"/x"}, parsed("", {"file=/x"}, 0)},    // '/' introduces no switch
        command_line_case{{"-"}, parsed("", {"file=-"}, 0)},      // a lone '-' is no switch
        command_line_case{{"-import", "a", "-"}, parsed("", {"import=a", "file=-"}, 0)},  // but ends a list
        command_line_case{{chars255}, parsed("", {"file=" + chars255}, 0)},
        // A file name on the command line may be as long as a path.
        command_line_case{{chars256}, parsed("", {"file=" + chars256}, 0)},
        command_line_case{{chars4096}, parsed("", {"file=" + chars4096}, 0)}));

// The log in each row shows what ran before the failure, so an empty one means that no handler was
// called. An argument starting with '-', '@' or '%' does not count as a value, which leaves "-out"
// without one. Overlong text is quoted up to 255 characters: '-' and 255 letters make 256, so the
// message shows '-' and 254 letters.
INSTANTIATE_TEST_SUITE_P(
    Refused, command_lines,
    ::testing::Values(
        command_line_case{{"-x"}, parsed("Fatal error: Unknown command switch \"-x\".\n", {}, 1)},
        command_line_case{{"-imp"}, parsed("Fatal error: Unknown command switch \"-imp\".\n", {}, 1)},
        command_line_case{{"-impmakes"}, parsed("Fatal error: Unknown command switch \"-impmakes\".\n", {}, 1)},
        command_line_case{{"-outputs", "x"}, parsed("Fatal error: Unknown command switch \"-outputs\".\n", {}, 1)},
        command_line_case{{"-out"}, parsed("Fatal error: Missing value to command switch \"-out\".\n", {}, 1)},
        command_line_case{{"-out", "-x"}, parsed("Fatal error: Missing value to command switch \"-out\".\n", {}, 1)},
        command_line_case{{"-out", "@f"}, parsed("Fatal error: Missing value to command switch \"-out\".\n", {}, 1)},
        command_line_case{{"-out", "%V"}, parsed("Fatal error: Missing value to command switch \"-out\".\n", {}, 1)},
        command_line_case{{"-out", "-"}, parsed("Fatal error: Missing value to command switch \"-out\".\n", {}, 1)},  // nor a value
        command_line_case{{"-def", "a"}, parsed("Fatal error: Missing value to command switch \"-def\".\n", {}, 1)},
        command_line_case{{"-def", "a", "-x"},
                          parsed("Fatal error: Missing value to command switch \"-def\".\n", {}, 1)},
        command_line_case{{"a", "b"}, parsed("Fatal error: Extra command line argument \"b\".\n", {"file=a"}, 1)},
        // Handlers called before the failure keep their effects; nothing after it runs.
        command_line_case{{"-impmake", "-refuse", "v", "-impmake"},
                          parsed("Fatal error: Value refused \"v\".\n", {"impmake"}, 1)},
        command_line_case{{chars4096 + "v"}, parsed("Fatal error: Command too long \"" + chars255 + "\".\n", {}, 1)},
        // Switches and their values keep the limit of every other source.
        command_line_case{{"-" + chars255}, parsed("Fatal error: Command too long \"-" + chars255.substr(1) + "\".\n", {}, 1)},
        command_line_case{{"-out", chars256}, parsed("Fatal error: Command too long \"" + chars255 + "\".\n", {}, 1)},
        command_line_case{{"%" + chars255}, parsed("Fatal error: Command too long \"%" + chars255.substr(1) + "\".\n", {}, 1)},
        command_line_case{{"-import", "a", chars256},
                          parsed("Fatal error: Command too long \"" + chars255 + "\".\n", {"import=a"}, 1)}));

TEST_F(switch_parser, PositionalSlotsTakeTheirCountsInTableOrder) {
    // A count of 2 takes "a" and "b", the count of 0 takes just "c", and -1 takes all that remain.
    // The switch between them uses up no slot, so "d" goes on to the last one.
    table = {
        cmdline::positional_slot{2, record_value(log, "first")},
        cmdline::one_value_switch{"flag", record_value(log, "flag")},
        cmdline::positional_slot{0, record_value(log, "second")},
        cmdline::positional_slot{-1, record_value(log, "rest")},
    };
    EXPECT_EQ(parse({"a", "b", "c", "-flag", "f", "d", "e"}),
              parsed("", {"first=a", "first=b", "second=c", "flag=f", "rest=d", "rest=e"}, 0));
}

TEST_F(switch_parser, ConfigurationStringComesBeforeTheArguments) {
    // Runs of blanks, also at both ends, separate tokens without making empty ones. The order of
    // the log shows that "x" was handled before the argument "y".
    set_config_string("  -out  x   -impmake ");
    EXPECT_EQ(parse({"-out", "y"}), parsed("", {"out=x", "impmake", "out=y"}, 0));
}

TEST_F(switch_parser, ErrorInTheConfigurationStringIsLocatedWithoutALineEnd) {
    // The arguments are not reached after this error: "out=y" is missing from the log, while
    // "impmake", which came before the bad switch, stays. The second message quotes the whole
    // string.
    set_config_string("-impmake -x");
    EXPECT_EQ(parse({"-out", "y"}),
              parsed("Fatal error: Unknown command switch \"-x\".\n"
                     "Info: Error in configuration string (-impmake -x).",
                     {"impmake"}, 1));
}

TEST_F(switch_parser, LongConfigurationTokenIsRefused) {
    // The value of 256 characters is one over the limit. The first message cuts it to 255, but the
    // second still quotes the configuration string in full.
    set_config_string("-out " + chars256);
    EXPECT_EQ(parse({}), parsed("Fatal error: Command too long \"" + chars255 + "\".\n"
                                "Info: Error in configuration string (-out " + chars256 + ").",
                                {}, 1));
}

TEST_F(switch_parser, ConfigurationStringEndsAtItsLastByteEvenUnterminated) {
    // copy() adds no terminator, so blanks run from the text up to the last byte. If the parser
    // read that byte, the 'y' would show up in the log as a file name.
    console.run.config_string.fill(' ');
    const std::string text = "-out x";
    text.copy(console.run.config_string.data(), text.size());
    console.run.config_string.back() = 'y';  // the terminator's place
    EXPECT_EQ(parse({}), parsed("", {"out=x"}, 0));
}

TEST_F(switch_parser, FileNameHandlerCompletesTheNameOrRefusesIt) {
    std::array<char, PATH_MAX> name{};
    std::array<char, 256> short_name{};
    struct name_case {
        std::string argument;
        std::span<char> buffer;
        std::string name;
        std::string output;
    };
    const std::string n300(300, 'n');
    // A name without an extension gets ".exe", even an empty one, while "lib.dll" is kept. The
    // long names test the exact fit: 251 characters, 4 for ".exe" and a terminator fill 256 bytes,
    // so 252 is refused. With a PATH_MAX of 4096 the same sum allows 4091 and refuses 4092, which
    // is still short enough to pass the parser's own limit.
    const std::vector<name_case> cases = {
        {"prog", name, "prog.exe", ""},
        {"lib.dll", name, "lib.dll", ""},
        {"", name, ".exe", ""},
        {"a,b", name, "a,b.exe", ""},
        {"a;b", name, "a;b.exe", ""},
        {"ab:c", name, "ab:c.exe", ""},
        {"c:/dir/a", name, "c:/dir/a.exe", ""},
        {n300, name, n300 + ".exe", ""},
        {std::string(4091, 'n'), name, std::string(4091, 'n') + ".exe", ""},
        {std::string(4092, 'n'), name, "", "Fatal error: File name too long \"" + std::string(4092, 'n') + "\".\n"},
        // The name and its terminator must fit the buffer too.
        {std::string(251, 'n'), short_name, std::string(251, 'n') + ".exe", ""},
        {std::string(252, 'n'), short_name, "", "Fatal error: File name too long \"" + std::string(252, 'n') + "\".\n"},
    };
    for (const name_case& c : cases) {
        SCOPED_TRACE(c.argument.substr(0, 20) + " (" + std::to_string(c.argument.size()) + ")");
        // The handler is tied to one buffer, so the table is rebuilt for each case.
        table = {cmdline::positional_slot{1, cmdline::file_name_handler(c.buffer, ".exe")}};
        // Console text would otherwise add up over the loop, and the cases share their buffers.
        // Clearing both keeps an earlier message or name from deciding a later case.
        console.out.str("");
        std::fill(c.buffer.begin(), c.buffer.end(), '\0');
        const int result = parse({c.argument}).result;
        EXPECT_EQ(console.output(), c.output);
        EXPECT_EQ(result, c.output.empty() ? 0 : 1);
        // The buffer is compared only after success; what it holds after a refusal is left open.
        if (c.output.empty()) {
            EXPECT_EQ(std::string(c.buffer.data()), c.name);
        }
    }
}

TEST(MatchSwitchName, BracketedTailMayBeCutToAnyPrefix) {
    struct match_case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // Text outside the brackets must match in full, while the bracketed part may stop after any
    // number of its letters. For "a[b]c" the match then goes on behind the bracket, so "ac" and
    // "abc" fit but "abd" fails at its last letter. "[all]" accepts even an empty text. Only the
    // text is folded to lower case, so a capital in the pattern never matches.
    const std::vector<match_case> cases = {
        {"impmake", "impmake", true},
        {"impmake", "IMPMAKE", true},
        {"impmake", "ImpMake", true},
        {"impmake", "imp", false},
        {"impmake", "impmakes", false},
        {"impmake", "", false},
        {"imp[make]", "imp", true},
        {"imp[make]", "impm", true},
        {"imp[make]", "IMPMAK", true},
        {"imp[make]", "impmake", true},
        {"imp[make]", "impx", false},
        {"imp[make]", "impmakes", false},
        {"imp[make]", "im", false},
        {"out[put]", "outp", true},
        {"[all]", "", true},
        {"[all]", "a", true},
        {"[all]", "b", false},
        {"a[b]c", "ac", true},
        {"a[b]c", "abc", true},
        {"a[b]c", "abd", false},
        {"Upper", "upper", false},  // patterns are written in lower case
    };
    for (const match_case& c : cases) {
        // A failed expectation does not stop the loop, so the pattern and text are printed to tell
        // which row failed.
        EXPECT_EQ(cmdline::match_switch_name(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
    }
}

}  // namespace
