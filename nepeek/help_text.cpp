/*
 * Supplies the two texts that the program prints about itself. The usage text is one constant
 * built into the program, and callers get a view of it without a copy. The version line is built
 * anew on each call from the tool's name, and the caller owns the string.
 */
#include "nepeek/help_text.h"

#include "io/tool_version.h"

namespace nepeek {

namespace {

// The adjacent literals join into one string, so each line needs its own \n. Switches start after
// 2 spaces, descriptions after 17 and examples after 19; a switch too long for that, such as
// -IMPORT with its values, has its description on the next line. The text holds '%' signs, as in
// %NAME, so it must be written as plain data and not passed as a printf format. Facts such as the
// 23 modules are typed in here and do not follow the code by themselves.
constexpr std::string_view HELP =
    "Usage: nepeek [SWITCH]... FILE\n"
    "Report on a 16-bit segmented (NE) executable of OS/2 1.x or Windows, for\n"
    "people: header information, the DLLs it calls, the names it exports and\n"
    "the functions it imports, imports by ordinal named from built-in tables of\n"
    "23 system modules and from import names files.\n"
    "\n"
    "Switches are written in full, in any letter case, before or after the file;\n"
    "command files and environment variables may hold them and the file too.\n"
    "  -IMPORT SYMBOL=MODULE.ORDINAL...\n"
    "                 name imports by ordinal; the values run to the next switch\n"
    "                   nepeek -IMPORT GetVersion=KERNEL.3 app.exe\n"
    "  -impmake       an import names file for a DLL instead of the report\n"
    "                   nepeek -impmake mydll.dll > mydll.imp\n"
    "  -lfanew        the NE header is at e_lfanew, whatever the DOS header holds\n"
    "                   nepeek -lfanew odd.dll\n"
    "  -resources     also the resources and the version information\n"
    "                   nepeek -resources app.exe\n"
    "  -json          one JSON object on one line instead of the report; every\n"
    "                 message goes to standard error\n"
    "                   nepeek -json app.exe | jq .imports\n"
    "  -extract DIR   the resources written as files into DIR instead of the\n"
    "                 report, one line for each file written\n"
    "                   nepeek -extract icons app.exe\n"
    "  @FILE          the words of a command file, such as an import names file\n"
    "                 (.cmd added when FILE has no extension and is not a file)\n"
    "                   nepeek @mydll.imp app.exe\n"
    "  @@FILE         the same, passing over a file that cannot be opened\n"
    "                   nepeek @@local.imp app.exe\n"
    "  %NAME          the words of the environment variable NAME, upper-cased\n"
    "                   NEPEEK_OPTS=-resources nepeek %NEPEEK_OPTS app.exe\n"
    "  -              standard input as the file, shown as (standard input)\n"
    "                   gunzip -c app.exe.gz | nepeek -\n"
    "  --help         this text\n"
    "                   nepeek --help\n"
    "  --version      the version\n"
    "                   nepeek --version\n"
    "\n"
    "One file per run. A name without an extension that is not a file gets\n"
    "\".exe\": nepeek ver reads ver.exe when there is no file ver.\n"
    "\n"
    "Exit status: 0 when the report was written, 1 for any error.\n"
    "\n"
    "The manual page: man nepeek\n";

}  // namespace

// The view points at a string literal, so it stays valid until the program ends.
std::string_view help_text() { return HELP; }

std::string version_text() { return io::version_line("nepeek"); }

}  // namespace nepeek
