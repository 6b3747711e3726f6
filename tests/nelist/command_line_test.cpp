// The command line: usage and its triggers, option prefixes, the file name.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "nelist/command_line.h"
#include "nelist/help_text.h"
#include "nelist/run.h"
#include "tests/nelist/listing_text.h"
#include "tests/nelist/run_nelist_helper.h"
#include "tests/support/listed_files.h"

namespace nelist_test {
namespace {

using namespace nelist;
using nebuild::ne_builder;

// Tests compare whole outputs with this text, so a change of a single character in the program's
// usage has to be made here too. Doubled backslashes are C++ escapes: the user sees
// \windows\system.
const std::string USAGE =
    "NELIST displays information about Windows and OS/2 1.x executables\n"
    "(EXEs, DLLs, DRVs, etc.).  It shows the entry table (exports),\n"
    "relocation table (imports), segment table, NE header, module-\n"
    "reference table, plus CodeView (R) information, if present.\n"
    "\n"
    "To display information about a Windows or OS/2 NE executable:\n"
    "         NELIST exe_file\n"
    "example: nelist \\windows\\system\\krnl386.exe\n"
    "\n"
    "To generate a .DAT file listing of exports from an executable:\n"
    "         NELIST -EXPORTS exe_file\n"
    "example: for %f in (\\windows\\system\\*.*) do nelist -exports %f >> winfunc.dat\n"
    "\n"
    "To display only the executable-file type (MZ NE LE W3 LX PE): -MAGIC\n"
    "To display only the description string: -DESC\n"
    "To suppress the display of relocation information (imports): -NORELOC\n"
    "To show blank and/or mangled CodeView symbols, normally suppressed: -CVBLANKS\n";

// A bad option anywhere before the end of the options discards whatever the earlier ones asked
// for. "-EXPORTS" followed by "-X" gives the usage, not an export listing.
TEST(CommandLine, UsageTriggers) {
    const std::vector<std::vector<std::string>> triggers = {
        {},                       // no arguments at all
        {"-?"},                   // question mark, tested before any name
        {"/?"},
        {"-?EXPORTS"},
        {"-EX"},                  // shorter than any compared prefix
        {"-EXPORTS", "-X"},       // an unknown option after a good one
        {"-NOB", "-NO"},          // "NO" matches neither NOR nor NOB
        {"/"},                    // nothing after the slash ("-" names standard input)
        {"-VER", "file.exe"},     // VERBOSE compares four characters
    };
    for (const auto& args : triggers) {
        SCOPED_TRACE(testing::PrintToString(args));
        // The three values are standard output, standard error and the exit status. The usage goes
        // to standard output while the banner stays on standard error, even for {"-NOB", "-NO"},
        // where the banner had already been switched off.
        EXPECT_EQ(run_args(args), (run_result{USAGE, BANNER, 1}));
    }
}

TEST(CommandLine, HelpAndVersionAnswerWhereTheyStand) {
    // Help and version count as successful answers: status 0 and no banner, unlike the usage with
    // its status 1.
    const run_result help{std::string(help_text()), "", 0};
    const run_result version{"nelist (NE tools) " NE_TOOLS_VERSION "\n", "", 0};
    const run_result usage{USAGE, BANNER, 1};
    struct answer_case {
        std::vector<std::string> args;
        run_result expected;
    };
    // Arguments are taken from left to right, and the first one that gives an answer ends the run.
    // In the third row "app.dll" does not exist, yet no error appears, because "--help" answers
    // before a file is opened. In the last row "--" has ended the options, so "--help" is looked
    // up as a file; the error stands without a banner because of "-NOB".
    const std::vector<answer_case> cases = {
        {{"--help"}, help},
        {{"--version"}, version},
        {{"-NOB", "app.dll", "--help"}, help},        // nothing is listed
        {{"--version", "--help"}, version},           // the first one answers
        {{"-X", "--help"}, usage},                    // read in order
        {{"--help", "-X"}, help},
        {{"--HELP"}, usage},                          // written in lower case
        {{"--hel"}, usage},
        {{"/help"}, usage},
        {{"-NOB", "--", "--help"}, {"", "nelist fail: No such file or directory\n", 1}},  // a file there
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(run_args(c.args), c.expected);
    }
    // The rows above compare the output with help_text() itself and would pass for any wording, so
    // one line of the real text is checked here.
    EXPECT_NE(help.out.find("Usage: nelist [OPTION]... [--] FILE...\n"), std::string::npos);
}

// "-EXPLAIN" sets the export flag because its first three letters are EXP, while VERBOSE needs
// four, so "-verb" is accepted. A question mark asks for the usage only directly after the prefix
// character; in "-MAGI?" it lies beyond the compared part and is ignored.
TEST(CommandLine, MatchesComparedPrefixOnly) {
    // Only the first N characters of an option are compared, in upper case.
    const std::vector<std::pair<std::string, bool listing_options::*>> options = {
        {"-exp", &listing_options::export_mode},     {"/EXPORTS", &listing_options::export_mode},
        {"-EXPLAIN", &listing_options::export_mode}, {"-verb", &listing_options::verbose_flag},
        {"-VERBOSE", &listing_options::verbose_flag}, {"-nor", &listing_options::no_reloc},
        {"-NoBan", &listing_options::no_banner},     {"-cvb", &listing_options::cv_blanks},
        {"-MAGI?", &listing_options::magic_only},    {"-desc", &listing_options::desc_only},
        {"-ASSUME", &listing_options::assume_ne},
    };
    for (const auto& [option, flag] : options) {
        SCOPED_TRACE(option);
        // Fresh options for each spelling, so that a flag set by an earlier one cannot make a
        // later check pass.
        listing_options parsed;
        std::vector<std::string> args = {"nelist", option};
        // The first element stands for the program name. With no file given, the whole program
        // would answer with the usage, but the flag is still set in the options, and only that is
        // checked.
        parse_command_line(args, parsed);
        EXPECT_TRUE(parsed.*flag);
    }
}

TEST(CommandLine, OptionsWithoutFileGiveTheUsage) {
    // Not a success that wrote nothing: an empty "$f" in a script is a mistake.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"-MAGIC"}, {"-NOBANNER"}, {"-EXPORTS", "/NORELOC", "-VERBOSE"}, {"-NOB", "--"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        // The banner is expected even after "-NOBANNER" and "-EXPORTS", since the usage replaces
        // the listing they were meant for.
        EXPECT_EQ(run_args(args), (run_result{USAGE, BANNER, 1}));
    }
}

TEST(CommandLine, EveryArgumentThatIsNoOptionIsAFile) {
    // Options after and between the files are read as well.
    listing_options parsed;
    // "-EXPORTS" stands between two files and still counts as an option. "--" is dropped and turns
    // "-MAGIC" into a file name, which is why magic_only must stay false below.
    std::vector<std::string> args = {"nelist", "-NOR", "a.exe", "-EXPORTS", "b.dll", "--", "-MAGIC"};
    command_line line = parse_command_line(args, parsed);
    EXPECT_EQ(line.outcome, command_line::list_files);
    // Names come back in the order given and as typed. "-MAGIC" has no ".exe" here because the
    // extension rule belongs to make_file_name, not to the parser.
    EXPECT_EQ(line.file_arguments, (std::vector<std::string>{"a.exe", "b.dll", "-MAGIC"}));
    EXPECT_TRUE(parsed.no_reloc);
    EXPECT_TRUE(parsed.export_mode);
    EXPECT_FALSE(parsed.magic_only);
}

using tool_test::listed_files;

// A name that exists as typed is kept. Otherwise a dot anywhere keeps it, and only a name without
// a dot gets ".exe". The result need not exist: "prog" becomes "prog.exe" although no such file is
// listed.
TEST(CommandLine, FileNameExtension) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"prog", "prog.exe"},
        {"prog.dll", "prog.dll"},
        {"prog.", "prog."},                 // a final dot keeps the empty extension
        {"../dir/prog", "../dir/prog"},     // a dot in the directory part counts too
        {"C:\\WIN\\PROG", "C:\\WIN\\PROG.exe"},
        {"", ".exe"},
        {"3f2a9bc1", "3f2a9bc1"},           // a file of that name is opened as it is
        {"dir/ver", "dir/ver"},
        {"ver", "ver.exe"},
    };
    // "dir/ver" is listed but plain "ver" is not, so the two rows show that the lookup uses the
    // whole path and not just its last part.
    listed_files files({"3f2a9bc1", "dir/ver", "ver.exe"});
    for (const auto& [argument, expected] : cases) {
        EXPECT_EQ(make_file_name(argument, files), expected) << argument;
    }
}

TEST(CommandLine, FileNameLengthLimit) {
    // A path of PATH_MAX bytes with its terminator is the longest.
    listed_files none({});
    // 4091 characters plus the four of ".exe" make 4095, and the terminator brings that to 4096.
    // One more character is refused with nullopt. The limit applies to the finished name, so a
    // name that brings its own ".dll" has the same bound.
    EXPECT_EQ(make_file_name(std::string(4091, 'a'), none), std::string(4091, 'a') + ".exe");
    EXPECT_EQ(make_file_name(std::string(4092, 'a'), none), std::nullopt);
    EXPECT_EQ(make_file_name(std::string(4091, 'a') + ".dll", none), std::string(4091, 'a') + ".dll");
    EXPECT_EQ(make_file_name(std::string(4092, 'a') + ".dll", none), std::nullopt);

    // An overlong name is reported on standard output, after which "-EXPORTS" drops the message
    // but keeps status 1. Errors from the system go to standard error instead, as the next test
    // shows.
    EXPECT_EQ(run_args({std::string(5000, 'x')}),
              (run_result{"nelist fail: file name too long\n", BANNER, 1}));
    EXPECT_EQ(run_args({"-EXPORTS", std::string(5000, 'x')}), (run_result{"", BANNER, 1}));
}

TEST(CommandLine, MissingFileIsSystemError) {
    EXPECT_EQ(run_args({"nosuch"}),
              (run_result{"", BANNER + "nelist fail: No such file or directory\n", 1}));
    // System errors are not silenced by -EXPORTS.
    EXPECT_EQ(run_args({"-EXPORTS", "nosuch"}),
              (run_result{"", BANNER + "nelist fail: No such file or directory\n", 1}));
}

TEST(CommandLine, NameGetsExtensionBeforeOpening) {
    auto file = ne_builder().program("P").add_segment(nebuild::code_segment(4)).build();
    run_result r = list(file, {"-MAGIC"}, "prog.exe");
    // With "-MAGIC" there is no banner, and a single file is answered without its name in front.
    EXPECT_EQ(r, (run_result{"NE -- New (Segmented) Executable\n", "", 0}));
    // The second half calls run_nelist directly with "prog" while only "prog.exe" exists, so
    // status 0 proves that the extension was added before the file was opened.
    io::memory_files files;
    files.add("prog.exe", file);
    std::ostringstream out, err;
    std::istringstream in;
    std::vector<std::string> args = {"nelist", "-MAGIC", "prog"};
    EXPECT_EQ(nelist::run_nelist(args, {out, err, in}, files), 0);
    EXPECT_EQ(out.str(), "NE -- New (Segmented) Executable\n");
}

// A small library whose whole listing names the file it was listed as.
nebuild::ne_image demo_library() {
    // The entry row in demo_listing is written by hand to match the offset 0x0010, the ordinal 1
    // and the name "Entry" used here, so change both together.
    return ne_builder().dll("DEMO").add_segment(nebuild::code_segment(16)).fixed_entries(1, {{0x0010}})
        .resident_name("Entry", 1).build_image();
}

// Builds the library again to work out the segment section, which relies on demo_library giving
// the same image each time. The name appears only in the header lines.
std::string demo_listing(const std::string& name) {
    nebuild::ne_image image = demo_library();
    return header_lines("library", 0, "0:0000", name) +
           entry_section("DEMO", "\t1\t0010\t1\t" + padded("Entry") + "\n") + segment_section(image) +
           modref_section() + reloc_section("");
}

// The long path adds up as 99 + 1 + 99 + 1 + 92 + 8 = 300 characters, the last 8 being "/lib.dll".
TEST(CommandLine, PathsAsTheSystemHasThem) {
    // A 300-character path: folders of 99 characters each, then the file.
    const std::string long_path =
        std::string(99, 'd') + "/" + std::string(99, 'e') + "/" + std::string(92, 'f') + "/lib.dll";
    struct path_case {
        const char* what;
        std::string argument;
        std::vector<std::string> present;
        run_result expected;
    };
    // With more than one file, each "-MAGIC" answer starts with the name that was opened. For
    // "ver" that is "ver.exe", not the text the user typed.
    const auto magic = [](const std::string& name) {
        return run_result{name + ": NE -- New (Segmented) Executable\n", "", 0};
    };
    const std::vector<path_case> cases = {
        {"a 300-character path", long_path, {long_path}, magic(long_path)},
        {"a version suffix after ';'", "SETUP.EXE;1", {"SETUP.EXE;1"}, magic("SETUP.EXE;1")},
        {"a comma", "a,b.dll", {"a,b.dll"}, magic("a,b.dll")},
        {"a colon", "ab:c.dll", {"ab:c.dll"}, magic("ab:c.dll")},
        {"a name without an extension", "3f2a9bc1", {"3f2a9bc1", "3f2a9bc1.exe"}, magic("3f2a9bc1")},
        {"the .exe rule where no such file is", "ver", {"ver.exe"}, magic("ver.exe")},
    };
    for (const path_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<named_file> files = {{"other.dll", demo_library().file}};
        for (const std::string& name : c.present) files.push_back({name, demo_library().file});
        // With a second file, so that the answer names the file it came from.
        run_result expected = c.expected;
        // Files are answered in argument order, so the line for the second file comes last.
        expected.out += "other.dll: NE -- New (Segmented) Executable\n";
        EXPECT_EQ(run_args({"-MAGIC", c.argument, "other.dll"}, files), expected);
    }
}

// A leading slash can begin an option or a path. A second slash makes it a path, whether or not
// the file exists. With one slash, an option name or "?" is tried first, then a file in the root
// directory, including the ".exe" rule, and failing that the usage appears. So "/srv/none.dll" is
// a missing file, but "/nosuch.dll" is an unknown option.
TEST(CommandLine, AbsolutePathsAndTheEndOfOptions) {
    struct path_case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> present;  // the files that exist, each a copy of the demo library
        run_result expected;
    };
    const run_result usage{USAGE, BANNER, 1};
    auto listed = [](const std::string& name) { return run_result{demo_listing(name), BANNER, 0}; };
    auto listed_quietly = [](const std::string& name) { return run_result{demo_listing(name), "", 0}; };
    const std::vector<path_case> cases = {
        {"a path with a second slash", {"/srv/old/app.exe"}, {"/srv/old/app.exe"}, listed("/srv/old/app.exe")},
        {"a path even where its start spells an option", {"/exp/x.dll"}, {"/exp/x.dll"}, listed("/exp/x.dll")},
        {"a path after an option", {"/NOB", "/srv/old/app.exe"}, {"/srv/old/app.exe"},
         listed_quietly("/srv/old/app.exe")},
        {"-EXPLAIN still means -EXPORTS before a path", {"-EXPLAIN", "/srv/app.dll"}, {"/srv/app.dll"},
         {";\n; /srv/app.dll\nDEMO . 1\tEntry\n", BANNER, 0}},
        {"a path that does not exist is still the file", {"/srv/none.dll"}, {},
         {"", BANNER + "nelist fail: No such file or directory\n", 1}},
        {"a file in the root directory", {"/app.dll"}, {"/app.dll"}, listed("/app.dll")},
        {"a root file found after the .exe rule", {"/app"}, {"/app.exe"}, listed("/app.exe")},
        {"a root file after an option", {"-NOB", "/app.dll"}, {"/app.dll"}, listed_quietly("/app.dll")},
        {"an option name wins over a root file", {"/exp"}, {"/exp", "/exp.exe"}, usage},
        {"a root name that names no file", {"/nosuch.dll"}, {}, usage},
        {"a root file without an extension", {"/app"}, {"/app", "/app.exe"}, listed("/app")},
        {"a question mark wins over a root file", {"/?"}, {"/?.exe"}, usage},
        {"-- before a name that begins with a dash", {"--", "-EXPORTS"}, {"-EXPORTS.exe"},
         listed("-EXPORTS.exe")},
        {"-- after options, before a root name", {"-NOB", "--", "/app.dll"}, {"/app.dll"},
         listed_quietly("/app.dll")},
        {"-- before --", {"--", "--"}, {"--.exe"}, listed("--.exe")},
        {"-- as the last argument", {"--"}, {}, usage},
        {"-- as the last argument after an option", {"-NOB", "--"}, {}, usage},
        {"any other double dash is an unknown option", {"--NOB", "app.dll"}, {"app.dll"}, usage},
        {"three dashes", {"---", "app.dll"}, {"app.dll"}, usage},
        {"a dash with a path is an unknown option", {"-/srv/app.dll"}, {"/srv/app.dll"}, usage},
    };
    for (const path_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<named_file> files;
        // Every file holds the same bytes, so only the name in the output tells which one was
        // opened. That matters for "/app", where both "/app" and "/app.exe" exist.
        for (const std::string& name : c.present) files.push_back({name, demo_library().file});
        EXPECT_EQ(run_args(c.args, files), c.expected);
    }
}

TEST(CommandLine, LfanewOption) {
    // Three letters are compared, in either case and after either prefix, so "/LFAX" is accepted
    // as well.
    for (const std::string option : {"-LFANEW", "-lfa", "/LFAX", "-LfaNew"}) {
        SCOPED_TRACE(option);
        listing_options parsed;
        std::vector<std::string> args = {"nelist", option};
        parse_command_line(args, parsed);
        EXPECT_TRUE(parsed.use_lfanew);
    }
    // Two letters are too few to match. The usage comes before any attempt to open "a.dll", which
    // does not exist here.
    EXPECT_EQ(run_args({"-LF", "a.dll"}), (run_result{USAGE, BANNER, 1}));
}

}  // namespace
}  // namespace nelist_test
