/*
 * Exercises command files, the sources that an argument such as "@opts" pulls into the command
 * line. Each test writes files with write_file, runs parse on a short argument list and compares
 * the whole outcome at once: console text, recorded switch calls and a number that is 0 on success
 * and 1 on failure. Outcomes built with ended stand for failures that end the run instead of
 * returning. console.out and log.calls keep growing from one parse to the next, so a test that
 * parses again must clear what the earlier parse left there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_switches.h"

namespace {

const std::string a254(254, 'a');
const std::string a255(255, 'a');
const std::string a256(256, 'a');

TEST_F(source_files, ValuesMayFollowOnLaterLinesAndCommentsAreDropped) {
    // The value list of -IMPORT stays open across line ends and blank lines, so x=y.2 two lines
    // further down is still an import.
    write_file("opts.cmd", "-IMPORT a=b.1 ! the first value\n\n   \n\tx=y.2\n");
    EXPECT_EQ(parse({"@opts"}), parsed("", {"import=a=b.1", "import=x=y.2"}, 0));
}

TEST_F(source_files, TokensCommentsAndBlanks) {
    struct token_case {
        std::string content;
        std::vector<std::string> calls;
    };
    // A '!' ends a token even without a space before it, and carriage return, tab, form feed and
    // vertical tab separate tokens as a space does. The two values of -script arrive as one call,
    // joined by a space.
    const std::vector<token_case> cases = {
        {"", {}},
        {"! only a comment\n\n   \n!\n", {}},
        {"abc!rest of the line\n", {"file=abc"}},
        {"-import a!x\nb", {"import=a", "import=b"}},
        {"-import !c1\n  !c2\na", {"import=a"}},
        {"-import a\r\n\tb\fc\vd", {"import=a", "import=b", "import=c", "import=d"}},
        {"-import a!", {"import=a"}},
        {"-import x!y!z\nw", {"import=x", "import=w"}},
        {"   -impmake   ", {"impmake"}},
        {"-script a\nb\n-impmake", {"script=a b", "impmake"}},
    };
    for (const token_case& c : cases) {
        SCOPED_TRACE(c.content);
        write_file("t.cmd", c.content);
        log.calls.clear();
        EXPECT_EQ(parse({"@t"}), parsed("", c.calls, 0));
    }
}

TEST_F(source_files, TokenWithWhatEndsItMayTake255Characters) {
    struct length_case {
        std::string content;
        parse_outcome expected;
    };
    const std::string too_long = "Fatal error: Command too long \"";
    // The limit of 255 counts the token, a comment glued to it and the character that ends them.
    // So 254 letters plus a newline pass, 255 plus a newline fail, and 255 at the end of the file
    // pass because nothing follows. With 250 letters, "!234" and a newline make 255, while "!2345"
    // makes 256. Leading blanks are not counted, and the message quotes the first 255 characters.
    const std::vector<length_case> cases = {
        {"-import\n" + a254 + "\n", parsed("", {"import=" + a254}, 0)},
        {"-import\n" + a255 + "\n", ended(too_long + a255 + "\".\n")},
        {"-import\n" + a255, parsed("", {"import=" + a255}, 0)},
        {"-import\n" + a256, ended(too_long + a255 + "\".\n")},
        {"-import\n \t " + a254 + "\n", parsed("", {"import=" + a254}, 0)},
        {"-import\n" + std::string(250, 'a') + "!234\n", parsed("", {"import=" + std::string(250, 'a')}, 0)},
        {"-import\n" + std::string(250, 'a') + "!2345\n", ended(too_long + std::string(250, 'a') + "!2345\".\n")},
        {"!" + a255 + "\n", ended(too_long + "!" + a254 + "\".\n")},
    };
    for (const length_case& c : cases) {
        // The trace shows the size because the contents run to hundreds of equal letters.
        SCOPED_TRACE(c.content.size());
        write_file("long.cmd", c.content);
        console.out.str("");
        log.calls.clear();
        EXPECT_EQ(parse({"@long"}), c.expected);
    }
}

TEST_F(source_files, BinaryFileWithoutLineEndsEndsTheRun) {
    // 300 bytes without a separator exceed the limit, but the message stops at the NUL in position
    // 10, so only the ten x are quoted.
    std::string bytes(300, 'y');
    bytes.replace(0, 10, "xxxxxxxxxx");
    bytes[10] = '\0';
    write_file("bin.cmd", bytes);
    EXPECT_EQ(parse({"@bin"}), ended("Fatal error: Command too long \"xxxxxxxxxx\".\n"));
}

TEST_F(source_files, FailureIsLocatedByLineAndFile) {
    write_file("bad.cmd", "-impmake\n\n-x\n");
    write_file("two.cmd", "a\n  b\n");
    EXPECT_EQ(parse({"@bad"}), parsed("Fatal error: Unknown command switch \"-x\".\n"
                                      "Info: Error in switch \"-x\" on line 3 of file \"bad.cmd\".\n",
                                      {"impmake"}, 1));
    console.out.str("");
    log.calls.clear();
    EXPECT_EQ(parse({"@two"}), parsed("Fatal error: Extra command line argument \"b\".\n"
                                      "Info: Error on line 2 of file \"two.cmd\".\n",
                                      {"file=a"}, 1));
}

// Lines are counted in 32 bits: past line 32767 the count goes on.
TEST_F(source_files, LinesPast32767AreNamedByTheirNumber) {
    write_file("long.cmd", std::string(40000, '\n') + "-x\n");
    EXPECT_EQ(parse({"@long"}), parsed("Fatal error: Unknown command switch \"-x\".\n"
                                       "Info: Error in switch \"-x\" on line 40001 of file \"long.cmd\".\n",
                                       {}, 1));
}

TEST_F(source_files, FileNamesAndSwitchesAreQuotedInTheirVisibleForm) {
    // The file is created and opened under its raw name; only the messages turn control bytes into
    // caret form, such as 0x01 into ^A and 0x7f into ^?.
    write_file("t\x01.cmd", "-x\x1b[1m\x7f\n");
    EXPECT_EQ(parse({"@t\x01"}), parsed("Fatal error: Unknown command switch \"-x^[[1m^?\".\n"
                                        "Info: Error in switch \"-x^[[1m^?\" on line 1 of file \"t^A.cmd\".\n",
                                        {}, 1));
    console.out.str("");
    EXPECT_EQ(parse({"@gone\x1b"}), parsed("Fatal error: Cannot open command file \"gone^[.cmd\".\n", {}, 1));
}

TEST_F(source_files, OuterFileResumesItsLinesAfterANestedFile) {
    write_file("outer.cmd", "@inner\n\n-x\n");
    write_file("inner.cmd", "\n\n\n\n-impmake\n");
    EXPECT_EQ(parse({"@outer"}), parsed("Fatal error: Unknown command switch \"-x\".\n"
                                        "Info: Error in switch \"-x\" on line 3 of file \"outer.cmd\".\n",
                                        {"impmake"}, 1));
}

TEST_F(source_files, EachFileStartsAgainAtTheFirstPositionalSlot) {
    // Two positional arguments within one file would be refused as extra; here the second comes
    // from a new source and is accepted.
    write_file("names.cmd", "second\n");
    EXPECT_EQ(parse({"first", "@names"}), parsed("", {"file=first", "file=second"}, 0));
}

TEST_F(source_files, FourNestedFilesWorkAndTheFifthIsRefused) {
    write_file("f1.cmd", "@f2");
    write_file("f2.cmd", "@f3");
    write_file("f3.cmd", "@f4");
    write_file("f4.cmd", "-impmake");
    write_file("f5.cmd", "-impmake");
    EXPECT_EQ(parse({"@f1"}), parsed("", {"impmake"}, 0));

    // f5.cmd exists, so the refusal can only come from the depth. Of the four open files, only
    // f4.cmd, which asked for the fifth, is named.
    write_file("f4.cmd", "-impmake\n@f5\n");
    log.calls.clear();
    EXPECT_EQ(parse({"@f1"}), parsed("Fatal error: Command files nested too deeply.\n"
                                     "Info: Error on line 2 of file \"f4.cmd\".\n",
                                     {"impmake"}, 1));
    // The depth must return to 0 after a failure too, or a later parse in the same session would
    // have fewer levels left.
    EXPECT_EQ(console.run.nesting_depth, 0);
}

TEST_F(source_files, FileThatNamesItselfStopsAtTheNestingLimit) {
    write_file("loop.cmd", "-impmake @loop");
    // Each of the four permitted levels runs -impmake before it reaches @loop, hence four calls
    // before the fifth opening is refused.
    EXPECT_EQ(parse({"@loop"}), parsed("Fatal error: Command files nested too deeply.\n"
                                       "Info: Error on line 1 of file \"loop.cmd\".\n",
                                       {"impmake", "impmake", "impmake", "impmake"}, 1));
}

TEST_F(source_files, NamesThatCannotBeOpened) {
    write_file("opts.cmd", "-impmake");
    write_file("opts.txt", "-out txt");
    write_file("a,b;c:d.cmd", "-out punctuated");
    write_file("plain", "-out plain");  // no .cmd where the name is a file
    write_file("both", "-out both");
    write_file("both.cmd", "-out both.cmd");
    write_file(std::string(200, 'n') + ".cmd", "-out long");
    struct open_case {
        std::string argument;
        parse_outcome expected;
    };
    // An exact file name wins over the same name with .cmd added, as "both" shows. A doubled '@'
    // silences a missing file but not an empty name. A name of 200 letters works, while 4092
    // letters are refused as too long instead of being reported as a file that cannot be opened.
    const std::vector<open_case> cases = {
        {"@missing", parsed("Fatal error: Cannot open command file \"missing.cmd\".\n", {}, 1)},
        {"@@missing", parsed("", {}, 0)},
        {"@@opts", parsed("", {"impmake"}, 0)},
        {"@opts.txt", parsed("", {"out=txt"}, 0)},
        {"@", parsed("Fatal error: Invalid file name \"\".\n", {}, 1)},
        {"@@", parsed("Fatal error: Invalid file name \"\".\n", {}, 1)},
        // ',' ';' and ':' are part of the name.
        {"@a,b;c:d", parsed("", {"out=punctuated"}, 0)},
        {"@opts;ignored", parsed("Fatal error: Cannot open command file \"opts;ignored.cmd\".\n", {}, 1)},
        {"@ab:c", parsed("Fatal error: Cannot open command file \"ab:c.cmd\".\n", {}, 1)},
        {"@plain", parsed("", {"out=plain"}, 0)},
        {"@both", parsed("", {"out=both"}, 0)},
        {"@" + std::string(200, 'n'), parsed("", {"out=long"}, 0)},
        {"@" + std::string(4092, 'n'),
         parsed("Fatal error: File name too long \"" + std::string(4092, 'n') + "\".\n", {}, 1)},
    };
    for (const open_case& c : cases) {
        SCOPED_TRACE(c.argument);
        console.out.str("");
        log.calls.clear();
        EXPECT_EQ(parse({c.argument}), c.expected);
    }
}

TEST_F(source_files, MissingNestedFileIsLocatedInTheFileThatNamesIt) {
    write_file("f.cmd", "\n@missing\n");
    EXPECT_EQ(parse({"@f"}), parsed("Fatal error: Cannot open command file \"missing.cmd\".\n"
                                    "Info: Error on line 2 of file \"f.cmd\".\n",
                                    {}, 1));
}

TEST_F(source_files, ReadErrorEndsTheRun) {
    // On POSIX systems a directory can be opened for reading but the read itself fails, which
    // reaches the read error without a damaged file.
    std::filesystem::create_directory("dir.cmd");
    EXPECT_EQ(parse({"@dir"}), ended("Fatal error: Error reading from command file \"dir.cmd\".\n"));
}

}  // namespace
