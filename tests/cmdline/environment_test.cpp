/*
 * Checks arguments of the form "%NAME", whose variable's value is parsed as further arguments. The
 * environment map supplies the variables and must be filled before parse is called. Most
 * situations are table rows run by one parameterised test; the tests after them combine variables
 * with the configuration string and with command files. On a failure, each variable being read
 * adds an information line, innermost first, and variables share one nesting limit with command
 * files.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "test_switches.h"

namespace {

struct environment_case {
    const char* name;
    std::map<std::string, std::string> variables;
    std::vector<std::string> arguments;
    parse_outcome expected;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// the type. Reports then show the case name instead of the raw bytes of the structure.
void PrintTo(const environment_case& c, std::ostream* os) { *os << c.name; }

// Joins the parser fixture with the parameter interface, so a TEST_P body can use both parse and
// GetParam.
class environment_sources : public switch_parser, public ::testing::WithParamInterface<environment_case> {};

TEST_P(environment_sources, WholeOutcome) {
    environment = GetParam().variables;
    EXPECT_EQ(parse(GetParam().arguments), GetParam().expected);
}

// The longest token accepted and one character more; the message for the longer one quotes its
// first 255 characters, which equal v255.
const std::string v255(255, 'v');
const std::string v256(256, 'v');

// Repeats the same line once per level, for a variable that is being read several times over.
std::string nested_too_deeply_info(const std::string& name, const std::string& value, int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "Info: Error in environment variable \"" + name + "\" (" + value + ").\n";
    return text;
}

// Names are looked up in upper case and run to the end of the argument, so "%OPTS%" asks for a
// variable that is not set and passes silently. In the resuming case, %MORE closes the import
// list, c fills the first slot of the inner value, and b then fills the first slot of the outer
// one, so neither is refused as extra.
INSTANTIATE_TEST_SUITE_P(
    Values, environment_sources,
    ::testing::Values(
        environment_case{"lower case name looks up upper case", {{"OPTS", "-impmake"}}, {"%opts"},
                         parsed("", {"impmake"}, 0)},
        environment_case{"unset is silent", {}, {"%UNSET", "-impmake"}, parsed("", {"impmake"}, 0)},
        environment_case{"empty is silent", {{"OPTS", ""}}, {"%OPTS"}, parsed("", {}, 0)},
        environment_case{"no closing percent", {{"OPTS", "-impmake"}}, {"%OPTS%"}, parsed("", {}, 0)},
        environment_case{"spaces separate", {{"OPTS", "  -out   x  "}}, {"%OPTS"}, parsed("", {"out=x"}, 0)},
        environment_case{"positional slots start again", {{"OPTS", "x"}}, {"first", "%OPTS"},
                         parsed("", {"file=first", "file=x"}, 0)},
        environment_case{"a list ends at a variable and the outer value resumes",
                         {{"OPTS", "-import a %MORE b"}, {"MORE", "c"}}, {"%OPTS"},
                         parsed("", {"import=a", "file=c", "file=b"}, 0)},
        environment_case{"four levels", {{"E1", "%E2"}, {"E2", "%E3"}, {"E3", "%E4"}, {"E4", "-impmake"}},
                         {"%E1"}, parsed("", {"impmake"}, 0)},
        environment_case{"255 characters", {{"E", v255}}, {"%E"}, parsed("", {"file=" + v255}, 0)}));

// Only a space separates here, unlike in command files, so a tab or newline stays inside its
// token. Recorded calls keep the raw control bytes while messages show the caret form. A token
// over the limit returns with 1 instead of ending the run. For the variable that names itself,
// four levels open and the fifth is refused; that message quotes the name as written, "x", while
// the information lines use the upper-case "X".
INSTANTIATE_TEST_SUITE_P(
    Failures, environment_sources,
    ::testing::Values(
        environment_case{"unknown switch", {{"OPTS", "-x"}}, {"%OPTS"},
                         parsed("Fatal error: Unknown command switch \"-x\".\n"
                                "Info: Error in switch \"-x\" of environment variable \"OPTS\" (-x).\n",
                                {}, 1)},
        // The tab is quoted in its visible form.
        environment_case{"only spaces separate", {{"OPTS", "-out\tx"}}, {"%OPTS"},
                         parsed("Fatal error: Unknown command switch \"-out^Ix\".\n"
                                "Info: Error in switch \"-out^Ix\" of environment variable \"OPTS\" (-out^Ix).\n",
                                {}, 1)},
        environment_case{"control characters are quoted in their visible form",
                         {{"OPTS", "-impmake a\x1b[2J \x7f\n"}}, {"%OPTS"},
                         parsed("Fatal error: Extra command line argument \"^?^J\".\n"
                                "Info: Error in environment variable \"OPTS\" (-impmake a^[[2J ^?^J).\n",
                                {"impmake", "file=a\x1b[2J"}, 1)},
        environment_case{"not in a switch", {{"OPTS", "a b"}}, {"%opts"},
                         parsed("Fatal error: Extra command line argument \"b\".\n"
                                "Info: Error in environment variable \"OPTS\" (a b).\n",
                                {"file=a"}, 1)},
        environment_case{"token over the limit", {{"E", v256}}, {"%E"},
                         parsed("Fatal error: Command too long \"" + v255 + "\".\n"
                                "Info: Error in environment variable \"E\" (" + v256 + ").\n",
                                {}, 1)},
        // The switch stays the current one on the way out: each variable's
        // line names it.
        environment_case{"nested values each add a line", {{"A", "%b"}, {"B", "-out"}}, {"%A"},
                         parsed("Fatal error: Missing value to command switch \"-out\".\n"
                                "Info: Error in switch \"-out\" of environment variable \"B\" (-out).\n"
                                "Info: Error in switch \"-out\" of environment variable \"A\" (%b).\n",
                                {}, 1)},
        environment_case{"a variable naming a variable, after a file name", {{"A", "%B"}, {"B", "-x"}},
                         {"x", "%A"},
                         parsed("Fatal error: Unknown command switch \"-x\".\n"
                                "Info: Error in switch \"-x\" of environment variable \"B\" (-x).\n"
                                "Info: Error in switch \"-x\" of environment variable \"A\" (%B).\n",
                                {"file=x"}, 1)},
        environment_case{"a failure that is no switch names none on the way out", {{"A", "%B"}, {"B", "a b"}},
                         {"%A"},
                         parsed("Fatal error: Extra command line argument \"b\".\n"
                                "Info: Error in environment variable \"B\" (a b).\n"
                                "Info: Error in environment variable \"A\" (%B).\n",
                                {"file=a"}, 1)},
        environment_case{"a variable that names itself", {{"X", "%x"}}, {"%x"},
                         parsed("Fatal error: Environment variables nested too deeply \"x\".\n" +
                                    nested_too_deeply_info("X", "%x", 4),
                                {}, 1)}));

TEST_F(switch_parser, VariableInTheConfigurationString) {
    environment = {{"OPTS", "-x"}};
    set_config_string("%OPTS");
    // The configuration string is parsed before the arguments, so its failure keeps -impmake from
    // being recorded. The expected text has no newline after the last line, and the comparison
    // covers that too.
    EXPECT_EQ(parse({"-impmake"}),
              parsed("Fatal error: Unknown command switch \"-x\".\n"
                     "Info: Error in switch \"-x\" of environment variable \"OPTS\" (-x).\n"
                     "Info: Error in configuration string (%OPTS).",
                     {}, 1));
}

TEST_F(source_files, VariableInsideACommandFileIsLocatedByTheVariableAlone) {
    environment = {{"OPTS", "-x"}};
    write_file("f.cmd", "-impmake\n%OPTS\n");
    EXPECT_EQ(parse({"@f"}), parsed("Fatal error: Unknown command switch \"-x\".\n"
                                    "Info: Error in switch \"-x\" of environment variable \"OPTS\" (-x).\n",
                                    {"impmake"}, 1));
}

TEST_F(source_files, CommandFileInsideAVariableIsLocatedByBoth) {
    environment = {{"OPTS", "@inner"}};
    write_file("inner.cmd", "\n-x\n");
    // The inner file reports first, with its own line number, and the variable that named it
    // follows.
    EXPECT_EQ(parse({"x", "%opts"}), parsed("Fatal error: Unknown command switch \"-x\".\n"
                                            "Info: Error in switch \"-x\" on line 2 of file \"inner.cmd\".\n"
                                            "Info: Error in switch \"-x\" of environment variable \"OPTS\" "
                                            "(@inner).\n",
                                            {"file=x"}, 1));
}

TEST_F(source_files, FilesAndVariablesCountTogetherTowardsTheLimit) {
    environment = {{"E1", "@f2"}, {"E2", "@f3"}};
    write_file("f1.cmd", "%E1");
    write_file("f2.cmd", "%E2");
    write_file("f3.cmd", "-impmake");
    // f1, E1, f2 and E2 fill the four levels, so @f3 would be the fifth. f3.cmd exists, which
    // leaves the limit as the cause. The two open files add no line of their own.
    EXPECT_EQ(parse({"@f1"}), parsed("Fatal error: Command files nested too deeply.\n"
                                     "Info: Error in environment variable \"E2\" (@f3).\n"
                                     "Info: Error in environment variable \"E1\" (@f2).\n",
                                     {}, 1));

    // Now the fifth source is a variable, so the message is the one for variables and quotes its
    // name. The -x in E3 is not reached, or an unknown switch would be reported instead.
    environment = {{"E1", "@f2"}, {"E2", "%E3"}, {"E3", "-x"}};
    console.out.str("");
    EXPECT_EQ(parse({"@f1"}), parsed("Fatal error: Environment variables nested too deeply \"E3\".\n"
                                     "Info: Error in environment variable \"E2\" (%E3).\n"
                                     "Info: Error in environment variable \"E1\" (@f2).\n",
                                     {}, 1));
}

}  // namespace
