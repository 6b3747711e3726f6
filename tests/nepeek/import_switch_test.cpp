/*
 * Checks how a value of -IMPORT, "symbol=module.ordinal", becomes a tree node whose key is the
 * module, a '.' and the decimal ordinal and whose value is the symbol with its escapes removed.
 * The fixture drives the same code by two routes: give() calls the handler directly, and parse()
 * goes through the command line parser and its @files. Both end in an outcome holding the text
 * written, the result and the tree, which the tests compare as a whole. The stream and the tree
 * live as long as one test, so a test that runs several independent cases must reset what an
 * earlier case filled. check_symbol and is_symbol_char are also tested on their own.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cmdline/comcmdl.h"
#include "cmdline/command_file.h"
#include "cmdline/comtree.h"
#include "cmdline/session.h"
#include "io/input_file.h"
#include "nepeek/import_switch.h"

namespace {

using cmdline::sym_node;
using nepeek::symbol_buffer;

// The nodes of an import_name_tree in key order: key and symbol.
using names = std::vector<std::pair<std::string, std::string>>;

// Callback for sym_walk. A node without a symbol is listed as "(none)", so a missing value shows
// up in a failed comparison instead of being dereferenced.
void collect_name(names& list, const sym_node* node, int) {
    list.emplace_back(node->key, node->value != nullptr ? *node->value : "(none)");
}

names tree_names(const sym_node* tree) {
    names list;
    cmdline::sym_walk<names>(tree, &collect_name, list, 0);
    return list;
}

// What giving values to -IMPORT left: everything written, the handler's
// last result (or the status the run ended with) and the tree.
struct outcome {
    std::string output;
    int result = 0;
    names tree;
    // Tells a run ended by a run_end exception from a handler that returned the same number: both
    // can leave 1 in result.
    bool run_ended = false;

    // Compares all four fields, so a test that expects success also fails on stray output, and one
    // that expects a refusal also checks which names were kept.
    bool operator==(const outcome&) const = default;
};

void PrintTo(const outcome& o, std::ostream* os) {
    *os << "output " << ::testing::PrintToString(o.output) << ", " << (o.run_ended ? "run ended with " : "result ")
        << o.result << ", tree " << ::testing::PrintToString(o.tree);
}

// Success means result 0 and no output at all.
outcome accepted(names tree) { return {"", 0, std::move(tree)}; }
// A refusal is a returned 1, not an ended run. The tree argument lists what the values before the
// bad one had already added; without it the tree must be empty.
outcome refused(std::string output, names tree = {}) { return {std::move(output), 1, std::move(tree)}; }

class import_switch : public ::testing::Test {
protected:
    // Keys are compared ignoring letter case unless a test turns this off; the cases that treat
    // "mydll.1" and "MYDLL.1" as one key depend on it.
    import_switch() { run.sym_ignore_case = true; }

    // Hands the values to the handler in turn, up to the first failure.
    outcome give(const std::vector<std::string>& values) {
        outcome o;
        try {
            for (const std::string& value : values) {
                o.result = nepeek::import_switch_handler(run, tree, value.c_str());
                if (o.result != 0) break;
            }
        } catch (const cmdline::run_end& end) {
            // The exception carries the status, as no handler result exists. Output and tree are
            // still collected below, so a test can see what was done before the run ended.
            o.result = end.status;
            o.run_ended = true;
        }
        o.output = out.str();
        o.tree = tree_names(tree);
        return o;
    }

    // Parses a command line whose only switch is -IMPORT.
    outcome parse(std::vector<std::string> arguments) {
        // The switch entry is tied to the fixture's tree, so parsed values land where tree_names
        // looks for them afterwards.
        const std::array<cmdline::switch_entry, 1> table{{nepeek::import_switch(tree)}};
        // The parser takes a full argument list, so the program's name has to come before the
        // arguments under test.
        arguments.insert(arguments.begin(), "nepeek");
        // Needed before parsing, because an @file argument is looked up among these in-memory
        // files.
        run.files = &files;
        outcome o;
        try {
            o.result = cmdline::parse_command_line(run, table, cmdline::CMD_FILE_EXT, arguments);
        } catch (const cmdline::run_end& end) {
            o.result = end.status;
            o.run_ended = true;
        }
        o.output = out.str();
        o.tree = tree_names(tree);
        return o;
    }

    void add_file(const std::string& name, const std::string& text) {
        files.add(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // The two streams are declared before run because members are built in declaration order and
    // the session is constructed from them.
    std::ostringstream out;
    std::istringstream in;
    cmdline::session run{out, in};
    // Null is the empty tree. Tests set it back to null to start a case afresh.
    sym_node* tree = nullptr;
    io::memory_files files;
};

std::string fatal(const std::string& message, const std::string& quoted) {
    return "Fatal error: " + message + " \"" + quoted + "\".\n";
}

// Text that cannot be read as a number gives two messages, first from reading the number and then
// from checking the ordinal. A number that reads well but is too large gives only the second.
std::string bad_ordinal(const std::string& text) {
    return fatal("Bad number specified on command line", text) + fatal("Invalid ordinal", text);
}

struct value_case {
    std::string value;
    outcome expected;
};

void PrintTo(const value_case& c, std::ostream* os) { *os << c.value; }

class import_values : public import_switch, public ::testing::WithParamInterface<value_case> {};

// Each value runs in a fixture of its own, so its expected tree holds at most that one name.
TEST_P(import_values, OneValue) { EXPECT_EQ(give({GetParam().value}), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Symbols, import_values,
    ::testing::Values(
        value_case{"DosExit=DOSCALLS.5", accepted({{"DOSCALLS.5", "DosExit"}})},
        value_case{"My\\.Func=MYDLL.7", accepted({{"MYDLL.7", "My.Func"}})},
        value_case{"_a1=MYDLL.7", accepted({{"MYDLL.7", "_a1"}})},
        value_case{"$?@z9=M.1", accepted({{"M.1", "$?@z9"}})},
        value_case{"\\@Name=MYDLL.4", accepted({{"MYDLL.4", "@Name"}})},
        // An escaped first character need not be one a symbol may begin with.
        value_case{"\\1abc=M.1", accepted({{"M.1", "1abc"}})},
        value_case{"a\\\\b=M.1", accepted({{"M.1", "a\\b"}})},
        value_case{"1abc=MYDLL.7", refused(fatal("Invalid symbol", "1abc"))},
        value_case{"A.B=D.1", refused(fatal("Invalid symbol", "A.B"))},
        value_case{"a b=M.1", refused(fatal("Invalid symbol", "a b"))},
        value_case{"=M.1", refused(fatal("Invalid symbol", ""))},
        // A backslash does not hide the first '=': the symbol ends in it.
        value_case{"a\\=M.1", refused(fatal("Invalid symbol", "a\\"))},
        value_case{"FOO", refused(fatal("Missing '=' in -IMPORT switch", "FOO"))},
        value_case{"A=MYDLL", refused(fatal("Missing ordinal in -IMPORT switch", "A=MYDLL"))},
        // The symbol is checked before the ordinal is looked for.
        value_case{"A.B=MYDLL", refused(fatal("Invalid symbol", "A.B"))}));

// The module goes into the key as written, backslashes included. A plain '*' may only be its last
// character, and the message quotes what follows the first such '*': "MY*DLL" gives "DLL" and "**"
// gives "*". A module that ends in a backslash is refused even if another stands before it, and
// then the message quotes the text after the '.'. The '*' is checked first, so "*X\" is reported
// as "X\".
INSTANTIATE_TEST_SUITE_P(
    Modules, import_values,
    ::testing::Values(
        value_case{"A=MYDLL*.1", accepted({{"MYDLL*.1", "A"}})},
        value_case{"A=*.1", accepted({{"*.1", "A"}})},
        value_case{"A=MY\\*DLL.1", accepted({{"MY\\*DLL.1", "A"}})},
        // A '*' after a backslash is plain, whatever stands before that backslash.
        value_case{"A=M\\\\*X.1", accepted({{"M\\\\*X.1", "A"}})},
        // The module ends at the first '.' after the first '='.
        value_case{"a=b=MOD.5", accepted({{"b=MOD.5", "a"}})},
        value_case{"A=MY*DLL.1", refused(fatal("Bad module name", "DLL"))},
        value_case{"A=**.1", refused(fatal("Bad module name", "*"))},
        value_case{"A=*X\\.1", refused(fatal("Bad module name", "X\\"))},
        value_case{"A=.1", refused(fatal("Bad module name", ""))},
        value_case{"A=MYDLL\\.1", refused(fatal("Bad module name", "1"))},
        value_case{"A=MYDLL\\.0FH", refused(fatal("Bad module name", "0FH"))},
        value_case{"A=MY\\\\.5", refused(fatal("Bad module name", "5"))}));

// The last letter chooses the base, and the key holds the decimal value: 377Q is 3*64 + 7*8 + 7 =
// 255. In 1BH the B is a digit, since H is the last letter: 16 + 11 = 27. Ordinals end at 65535.
// 4294967295 still fits in 32 bits and fails only that range check, while 4294967296 already fails
// as a number and gives both messages.
INSTANTIATE_TEST_SUITE_P(
    Ordinals, import_values,
    ::testing::Values(
        value_case{"A=MYDLL.10H", accepted({{"MYDLL.16", "A"}})},
        value_case{"A=KERNEL.0FH", accepted({{"KERNEL.15", "A"}})},
        value_case{"A=M.0ffh", accepted({{"M.255", "A"}})},
        value_case{"A=M.1010B", accepted({{"M.10", "A"}})},
        value_case{"A=M.1BH", accepted({{"M.27", "A"}})},
        value_case{"A=M.377Q", accepted({{"M.255", "A"}})},
        value_case{"A=M.1_000", accepted({{"M.1000", "A"}})},
        value_case{"A=M.007", accepted({{"M.7", "A"}})},
        value_case{"A=MYDLL.0", accepted({{"MYDLL.0", "A"}})},
        value_case{"A=M.65535", accepted({{"M.65535", "A"}})},
        value_case{"A=M.0FFFFH", accepted({{"M.65535", "A"}})},
        value_case{"A=MYDLL.70000", refused(fatal("Invalid ordinal", "70000"))},
        value_case{"A=M.65536", refused(fatal("Invalid ordinal", "65536"))},
        value_case{"A=M.10000H", refused(fatal("Invalid ordinal", "10000H"))},
        value_case{"A=M.4294967295", refused(fatal("Invalid ordinal", "4294967295"))},
        value_case{"A=M.4294967296", refused(bad_ordinal("4294967296"))},
        value_case{"A=M.12X", refused(bad_ordinal("12X"))},
        value_case{"A=M.12H_", refused(bad_ordinal("12H_"))},
        value_case{"A=M.1.2", refused(bad_ordinal("1.2"))},
        // Ordinal texts that do not begin with a digit: symbols, adding nothing.
        value_case{"A=MYDLL.Name", accepted({})},
        value_case{"A=MYDLL.\\1x", accepted({})},
        value_case{"A=MYDLL.N-me", refused(fatal("Invalid symbol", "N-me"))},
        value_case{"A=MYDLL.", refused(fatal("Invalid symbol", ""))},
        value_case{"A=M.x\\", refused(fatal("Invalid symbol", "x\\"))}));

TEST_F(import_switch, FirstValueForAModuleAndOrdinalStays) {
    struct sequence_case {
        std::vector<std::string> values;
        names tree;
    };
    // Keys are compared after the ordinal is turned into decimal, so 0FH and 15 are the same
    // ordinal, as are 1 and 01. One symbol may name several ordinals; only a repeated module and
    // ordinal is ignored, and without an error.
    const std::vector<sequence_case> cases = {
        {{"A=MYDLL.1", "B=mydll.1"}, {{"MYDLL.1", "A"}}},
        {{"A=KERNEL.0FH", "B=Kernel.15"}, {{"KERNEL.15", "A"}}},
        {{"A=M.1", "A=M.2", "b=m.01"}, {{"M.1", "A"}, {"M.2", "A"}}},
        // Values that add nothing leave the first one in place too.
        {{"A=M.Name", "B=M.1", "C=M.Name"}, {{"M.1", "B"}}},
    };
    for (const sequence_case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.values));
        // The cases share one fixture, and names left by the last case would both show up in this
        // one and block its values.
        tree = nullptr;
        EXPECT_EQ(give(c.values), accepted(c.tree));
    }
}

TEST_F(import_switch, LetterCaseCountsWhenTheSessionSaysSo) {
    run.sym_ignore_case = false;
    // With letter case significant the two keys differ, so the second value is added instead of
    // being ignored.
    EXPECT_EQ(give({"A=MYDLL.1", "B=mydll.1"}), accepted({{"MYDLL.1", "A"}, {"mydll.1", "B"}}));
}

TEST_F(import_switch, AFailureStopsTheValuesThatFollow) {
    // "bad" has no '=' and fails; "C=M.3" is never handed over, while the name added before the
    // failure stays.
    EXPECT_EQ(give({"A=M.1", "bad", "C=M.3"}),
              refused(fatal("Missing '=' in -IMPORT switch", "bad"), {{"M.1", "A"}}));
}

TEST_F(import_switch, ModuleOfAnyLengthIsNamed) {
    // The key is the module, '.', and the ordinal's digits without leading
    // zeros; the symbol is kept beside it however long the key.
    struct long_case {
        std::size_t module_length;
        std::string ordinal;
    };
    const std::vector<long_case> cases = {{228, "1"}, {250, "65535"}, {300, "00001"}, {1000, "7"}};
    for (const long_case& c : cases) {
        SCOPED_TRACE(c.module_length);
        tree = nullptr;
        const std::string module(c.module_length, 'm');
        // The number conversion drops leading zeros, as the key must: "00001" is expected as "1".
        const std::string key = module + "." + std::to_string(std::stoi(c.ordinal));
        EXPECT_EQ(give({"S=" + module + "." + c.ordinal}), accepted({{key, "S"}}));
    }
}

TEST_F(import_switch, LongestModuleOfACommandLineValueIsNamed) {
    // "S=", the module and ".1" fill a whole token.
    const std::string module(cmdline::TOKEN_MAX - 4, 'm');
    // The module is TOKEN_MAX - 4 characters long, and "S=" and ".1" add the other four. The
    // second value shows that parsing goes on properly after a full token.
    EXPECT_EQ(parse({"-IMPORT", "S=" + module + ".1", "x=KERNEL.3"}), accepted({{"KERNEL.3", "x"}, {module + ".1", "S"}}));
}

TEST_F(import_switch, ExhaustedMemoryEndsTheRun) {
    // With no memory allowed the first node cannot be made. That ends the run by exception instead
    // of returning a failure, and the tree stays empty.
    run.memory_limit = 0;
    EXPECT_EQ(give({"A=M.1"}), (outcome{"Fatal error: Out of memory.\n", 1, {}, true}));
}

TEST(check_symbol, LengthCountsTheCharactersLeftAfterEscapes) {
    struct symbol_case {
        std::string text;
        bool valid;
        std::string symbol;
    };
    // Builds count escaped dots, twice as many characters as the symbol they stand for: 255 of
    // them are 510 characters of text and still a valid symbol.
    auto escaped = [](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += "\\.";
        return text;
    };
    const std::vector<symbol_case> cases = {
        {std::string(255, 'a'), true, std::string(255, 'a')},
        {std::string(256, 'a'), false, ""},
        {escaped(255), true, std::string(255, '.')},
        {escaped(256), false, ""},
        {"a", true, "a"},
        {"", false, ""},
        {"\\", false, ""},
        {"ab\\", false, ""},
        {"\\\\", true, "\\"},
        {"a1", true, "a1"},
        {"1a", false, ""},
        {"a-b", false, ""},
        {"a\\-b", true, "a-b"},
    };
    for (const symbol_case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20) + " (" + std::to_string(c.text.size()) + ")");
        symbol_buffer symbol{};
        const bool valid = nepeek::check_symbol(c.text, symbol);
        EXPECT_EQ(valid, c.valid);
        // The buffer is compared only for a valid symbol; what it holds after a refusal is not
        // part of the check.
        if (c.valid) {
            EXPECT_EQ(std::string(symbol.data()), c.symbol);
        }
    }
}

// Lists the characters in code order. Digits are absent although "a1" is a valid symbol above:
// check_symbol accepts them after the first character, but this function does not.
TEST(is_symbol_char, LettersAndFourMarks) {
    std::string accepted_chars;
    for (int c = 1; c < 256; ++c) {
        if (nepeek::is_symbol_char(static_cast<char>(c))) accepted_chars += static_cast<char>(c);
    }
    EXPECT_EQ(accepted_chars, "$?@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
}

// The switch takes all values up to the next switch, may be repeated, and is matched in either
// letter case. "q=b.01" comes to the key b.1, which "a" already names, so it adds nothing.
TEST_F(import_switch, ListTakesEveryValueOfTheCommandLine) {
    EXPECT_EQ(parse({"-IMPORT", "a=b.1", "x=y.2", "-import", "q=b.01"}),
              accepted({{"b.1", "a"}, {"y.2", "x"}}));
}

TEST_F(import_switch, CommandLineValueMustFitTheTokenLimit) {
    // "S=M.1" with the longest symbol that still leaves room for "=M.1".
    const std::string longest(cmdline::TOKEN_MAX - 4, 's');
    EXPECT_EQ(parse({"-IMPORT", longest + "=M.1"}), accepted({{"M.1", longest}}));

    // The name from the first parse would otherwise appear in the tree of the refused one.
    tree = nullptr;
    out.str("");
    // One character over the limit. The value is refused before it reaches the handler, and the
    // message quotes only its first TOKEN_MAX characters.
    const std::string value = longest + "s=M.1";
    EXPECT_EQ(parse({"-IMPORT", value}), refused(fatal("Command too long", value.substr(0, cmdline::TOKEN_MAX))));
}

// Lines that begin with '!' and text after a '!' are skipped, and one -IMPORT goes on collecting
// values over the lines below it.
TEST_F(import_switch, ImportNamesFileIsACommandFile) {
    add_file("KERNEL.IMP",
             "!\n!       Imports from DLL file KERNEL.EXE\n!\n\n"
             "-IMPORT FatalExit=KERNEL.1\n"
             "-IMPORT GetVersion=KERNEL.3 ! a comment\n"
             "-IMPORT\n  LocalAlloc=KERNEL.5\n  LocalFree=KERNEL.7\n");
    EXPECT_EQ(parse({"@KERNEL.IMP"}), accepted({{"KERNEL.1", "FatalExit"},
                                                 {"KERNEL.3", "GetVersion"},
                                                 {"KERNEL.5", "LocalAlloc"},
                                                 {"KERNEL.7", "LocalFree"}}));
}

TEST_F(import_switch, FailureInAFileNamesItsLine) {
    add_file("bad.cmd", "-IMPORT A=M.1\n-IMPORT B=M.2\n-IMPORT 1x=M.3\n-IMPORT C=M.4\n");
    EXPECT_EQ(parse({"@bad"}), refused(fatal("Invalid symbol", "1x") +
                                           "Info: Error in switch \"-IMPORT\" on line 3 of file \"bad.cmd\".\n",
                                       {{"M.1", "A"}, {"M.2", "B"}}));
}

TEST_F(import_switch, ThousandsOfLines) {
    constexpr int LINES = 6000;
    std::string text = "!\n!       Imports from DLL file BIG.DLL\n!\n\n";
    // Ordinals are given from the highest down, so the order of the tree cannot simply be the
    // order of the lines.
    for (int ordinal = LINES; ordinal >= 1; --ordinal) {
        text += "-IMPORT Fn" + std::to_string(ordinal) + "=BIG." + std::to_string(ordinal) + "\n";
    }
    // A later value for an ordinal already named is ignored.
    text += "-IMPORT Other=big.17\n";
    add_file("big.cmd", text);

    const outcome result = parse({"@big"});
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.result, 0);
    ASSERT_EQ(result.tree.size(), static_cast<std::size_t>(LINES));
    // The key is looked up under the session's letter case rule, by which "big.17" in the last
    // line is the same key. Fn17 must still be its symbol, as it came first.
    const cmdline::sym_node* found = cmdline::sym_find(run, tree, "BIG.17");
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->value, nullptr);
    EXPECT_EQ(*found->value, "Fn17");
    EXPECT_EQ(result.tree.front(), (std::pair<std::string, std::string>{"BIG.1", "Fn1"}));
}

}  // namespace
