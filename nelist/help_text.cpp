/*
 * Supplies the usage and version texts as values and writes nothing itself. The usage text is a
 * constant fixed at compile time, while the version line is built on each call.
 */
#include "nelist/help_text.h"

#include "io/tool_version.h"

namespace nelist {

namespace {

// The adjacent literals join into one string, so each line needs its own \n, and the last one ends
// the text without help from the caller. Option descriptions start after 17 characters and the
// example commands after 19; keep to that when adding an option. Some of the wording repeats what
// other code decides and has to change with it: statuses 2, 3 and 4 are those check_file_type()
// passes to run.fail(), and the types named under -MAGIC are those signature_text() can answer.
// With several files the largest status counts, so an LE file and an NE file without segments
// together give 4.
constexpr std::string_view HELP =
    "Usage: nelist [OPTION]... [--] FILE...\n"
    "List the headers and tables of 16-bit segmented (NE) executables of OS/2 1.x\n"
    "and Windows (programs, DLLs, drivers) as lines for scripts, the fields\n"
    "separated by tabs. The banner goes to standard error.\n"
    "\n"
    "Options stand before, between or after the files and apply to every file.\n"
    "Each is matched on its first three letters (-VERBOSE and -DESCRIPTION on\n"
    "four), in any letter case: -exp, -EXPORTS and -Exports are one option.\n"
    "  -EXPORTS       one export-database line per named export of a library\n"
    "                   nelist -EXPORTS /srv/win/system/*.dll > exports.dat\n"
    "  -MAGIC         only the file type (NE, LE, LX, W3, PE or MZ)\n"
    "                   nelist -MAGIC setup.exe\n"
    "  -DESCRIPTION   only the module description\n"
    "                   nelist -DESCRIPTION fonts/*.fon\n"
    "  -RESOURCES     the header lines and the resource table\n"
    "                   nelist -RESOURCES app.exe\n"
    "  -DISASSEMBLE   the listing, then the code segments as instructions\n"
    "                   nelist -DISASSEMBLE kernel.exe\n"
    "  -JSON          one JSON object per file, on one line, in place of the\n"
    "                 listing and of every other mode; no banner, and messages\n"
    "                 go to standard error\n"
    "                   nelist -JSON *.dll | jq -r .module\n"
    "  -NORELOC       no relocation (import) section\n"
    "                   nelist -NORELOC app.exe\n"
    "  -CVBLANKS      also the blank CodeView public names\n"
    "                   nelist -CVBLANKS debug.exe\n"
    "  -NOBANNER      no banner on standard error\n"
    "                   nelist -NOBANNER app.exe\n"
    "  -ASSUME        the file begins with the NE header itself\n"
    "                   nelist -ASSUME header.bin\n"
    "  -LFANEW        the NE header is at e_lfanew, whatever the DOS header holds\n"
    "                   nelist -LFANEW odd.dll\n"
    "  -VERBOSE       accepted; changes nothing\n"
    "                   nelist -VERBOSE app.exe\n"
    "  --             every argument after it is a file\n"
    "                   nelist -- -odd-name.dll\n"
    "  -              standard input as a file, shown as (standard input)\n"
    "                   gunzip -c app.exe.gz | nelist -MAGIC -\n"
    "  --help         this text\n"
    "                   nelist --help\n"
    "  --version      the version\n"
    "                   nelist --version\n"
    "\n"
    "Several files are listed in turn, each as if it were alone, except that\n"
    "-MAGIC and -DESCRIPTION write \"FILE: \" before each answer and a failure\n"
    "line reads \"nelist fail: FILE: message\"; a failure ends its file only.\n"
    "A name without a '.' that is not a file gets \".exe\": nelist ver reads\n"
    "ver.exe when there is no file ver.\n"
    "\n"
    "Exit status: 0 when every file was listed; 1 usage or a failure, 2 an LE\n"
    "file, 3 a W3 file, 4 an NE file without segments; with several files the\n"
    "largest status of any file.\n"
    "\n"
    "The manual page: man nelist\n";

}  // namespace

// The view points into a string literal, so it stays valid for the whole run and the caller has
// nothing to free or copy.
std::string_view help_text() { return HELP; }

// Returned by value, unlike the help text, so the caller owns the string; a view of the result
// must not outlive it.
std::string version_text() { return io::version_line("nelist"); }

}  // namespace nelist
