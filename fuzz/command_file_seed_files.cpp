/*
 * Builds the starting inputs for fuzzing how nepeek reads command files, each a name with one
 * string of bytes. A case is written as four texts: the command file, a second file that others
 * reach as @inner, the value of the variable OPTS, and one extra argument. The table keeps the
 * four apart so that a row can be read and changed by hand, and the last step joins them into the
 * single input a corpus file holds.
 */
#include <string>

#include "fuzz/nepeek_command_input.h"
#include "fuzz/nepeek_seed_files.h"

namespace nepeek_fuzz {

namespace {

struct command_seed {
    // Becomes the file name in the target's corpus directory, so two rows with the same name would
    // write to the same path.
    std::string name;
    command_input input;
};

std::vector<command_seed> command_seeds() {
    const std::string long_symbol(248, 'S');  // with "=M.1" the longest token
    // Between "A=" and ".1" this makes a token of 2 + 240 + 2 = 244 characters, shorter than the
    // 254 tried below, so the case turns on the module name's own length.
    const std::string long_module(240, 'M');
    // Used as it is and with one more T, for tokens of 254 and 255 characters. The second long
    // symbol also comes to 255: 3 for "SSS", 248, and 4 for "=M.2".
    const std::string token_254(254, 'T');
    // C++ halves the backslashes, so "My\\.Func" puts My\.Func in the file. Rows whose text lacks
    // a final newline, such as "token-at-end", make the input end inside a token.
    return {
        // An import names file as -impmake writes it, read for the program.
        {"import-names-file",
         {"!\n!       Imports from DLL file g.dll\n!\n-IMPORT First=MYDLL.1\n-IMPORT Second=MYDLL.2\n"
          "-IMPORT Third\\@4=MYDLL.3\n",
          "", "", ""}},
        // Several values after one -IMPORT, across lines, with comments and escapes.
        {"import-values",
         {"-IMPORT My\\.Func=MYDLL.7 \\@At=MYDLL.4 ! a comment\n"
          "\tA=MYDLL.10H B=mydll.16 X=MYDLL*.2 Y=MY\\*DLL.3\r\n"
          "DosExit=DOSCALLS.5 _a1=DOSCALLS.0 N=MYDLL.Name\f\vZ=KERNEL.0F_FH Q=MYDLL.9!rest\n",
          "", "", ""}},
        {"numbers", {"-import a=MYDLL.377Q b=MYDLL.1010B c=MYDLL.1_000 d=MYDLL.1BH e=MYDLL.65535\n", "",
                     "", ""}},
        {"missing-equals", {"-IMPORT FOO\n", "", "", ""}},
        {"invalid-symbol", {"\n\n-IMPORT 1abc=MYDLL.7\n", "", "", ""}},
        {"missing-ordinal", {"-IMPORT A=MYDLL\n", "", "", ""}},
        {"bad-module", {"-IMPORT A=MY*DLL.1 B=MYDLL\\.2 C=.3\n", "", "", ""}},
        {"invalid-ordinal", {"-IMPORT A=MYDLL.70000\n", "", "", ""}},
        {"bad-number", {"-IMPORT A=MYDLL.12H_\n", "", "", ""}},
        {"ordinal-symbol", {"-IMPORT A=MYDLL.N-me\n", "", "", ""}},
        {"long-symbols", {"-IMPORT " + long_symbol + "=M.1\n-IMPORT SSS" + long_symbol + "=M.2\n", "", "", ""}},
        {"long-module", {"-IMPORT A=" + long_module + ".1\n", "", "", ""}},
        {"token-limits", {"-IMPORT\n" + token_254 + "\n" + token_254 + "T\n", "", "", ""}},
        {"token-at-end", {"-IMPORT A=MYDLL.1 " + token_254 + "T", "", "", ""}},
        {"comment-too-long", {"-IMPORT A=MYDLL.1 !" + std::string(300, 'c') + "\n", "", "", ""}},
        // The library named in the file replaces the program; -impmake anywhere.
        {"impmake", {"g.dll\n-IMPORT Extra=MYDLL.9\n-impmake\n", "", "", ""}},
        {"impmake-program", {"-IMPMAKE", "", "", ""}},
        {"unknown-switch", {"-IMPORT A=MYDLL.1\n\n-IMPO\n", "", "", ""}},
        {"extra-argument", {"a.exe b.exe\n", "", "", ""}},
        {"bad-file-name", {"a:b:c\n", "", "", ""}},
        {"empty-and-comments", {"! only a comment\n\n   \n!\n", "", "", ""}},
        // Nesting: through the second file and the environment, and past the limit.
        {"nested-file", {"@inner\n-IMPORT B=MYDLL.2\n", "-IMPORT A=MYDLL.1 ! inner\n", "", ""}},
        {"nested-too-deep", {"@inner", "-IMPORT A=MYDLL.1\n@inner\n", "", ""}},
        {"nested-environment", {"%opts @inner\n", "-IMPORT C=MYDLL.3 %OPTS\n", "-IMPORT A=MYDLL.1 B=MYDLL.2", ""}},
        {"environment-too-deep", {"%OPTS\n", "", "-IMPORT A=MYDLL.1 %OPTS", ""}},
        {"environment-error", {"%OPTS\n", "", "-IMPORT A=MYDLL", ""}},
        {"environment-unset", {"%UNSET %OPTS% @@missing\n", "", "", ""}},
        {"missing-file", {"@missing\n", "", "", ""}},
        {"file-names", {"@\n", "", "", ""}},
        {"file-name-cut", {"@inner,more;rest\n", "-impmake g.dll", "", ""}},
        // The extra argument: a switch list that ends at it, a long token.
        {"argument-import", {"-IMPORT A=MYDLL.1\n", "", "", "-IMPORT"}},
        {"argument-environment", {"", "", "-IMPORT Q=KERNEL.3 -impmake", "%opts"}},
        {"argument-long", {"", "", "", "-IMPORT A=" + std::string(300, 'L') + ".1"}},
        {"environment-long", {"%OPTS", "", "-IMPORT   A=MYDLL.1 " + std::string(300, 'E'), ""}},
    };
}

}  // namespace

std::vector<seed_file> command_file_seed_files() {
    std::vector<seed_file> seeds;
    // The seeds are written without a mode byte in front, so the joined bytes are the whole input.
    for (const auto& seed : command_seeds()) seeds.push_back({seed.name, join_command_input(seed.input)});
    return seeds;
}

}  // namespace nepeek_fuzz
