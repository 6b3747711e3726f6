// Which files are dumped and which are refused, where the new header is
// looked for (and -lfanew), and every message that ends a run.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "cmdline/error_text.h"
#include "neformat/signatures.h"
#include "nepeek/exe_type.h"
#include "nepeek/run.h"
#include "tests/nepeek/report_text.h"
#include "tests/support/failing_file.h"

namespace nepeek_test {
namespace {

using namespace nebuild;

std::optional<std::string> no_variables(const char*) { return std::nullopt; }

// A whole run over `files` with a memory limit; with `one_stream`, standard
// output and standard error go to one stream, so that their order shows.
run_result run_with(std::vector<std::string> args, io::file_system& files,
                    std::size_t memory_limit = std::numeric_limits<std::size_t>::max(), bool one_stream = false) {
    args.insert(args.begin(), "nepeek");
    std::ostringstream out, err;
    std::istringstream in;
    run_result result;
    result.status = nepeek::run_nepeek(args, {out, one_stream ? out : err, in}, files, no_variables, memory_limit);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// A DOS header of 64 bytes and, at `at`, the word `signature`.
bytes dos_file(std::uint16_t lfarlc, std::uint16_t cp, std::uint16_t cblp, std::uint32_t lfanew, std::uint32_t at,
               std::uint16_t signature) {
    bytes file(64, 0);
    set_u16(file, 0x00, ne::MZ_SIGNATURE);
    set_u16(file, 0x02, cblp);
    set_u16(file, 0x04, cp);
    set_u16(file, 0x18, lfarlc);
    set_u32(file, 0x3C, lfanew);
    set_u16(file, at, signature);
    return file;
}

bytes starting_with(std::uint16_t signature) {
    bytes file;
    put_u16(file, signature);
    file.resize(0x100, 0);
    return file;
}

struct detection_case {
    const char* what;
    bytes file;
    std::uint16_t signature;  // what detection answers
    std::uint32_t image_base;
};

TEST(Detection, EverySignature) {
    std::vector<detection_case> cases;
    for (std::uint16_t word : {ne::MP_SIGNATURE, ne::MQ_SIGNATURE, ne::P2_SIGNATURE, ne::P3_SIGNATURE,
                               ne::XP_SIGNATURE, ne::YO_SIGNATURE, ne::I386_OBJECT_MACHINE}) {
        cases.push_back({"a file of its own kind", starting_with(word), word, 0});
    }
    cases.push_back({"NE at offset 0", starting_with(ne::NE_SIGNATURE), 0, 0});
    cases.push_back({"byte-swapped MZ", starting_with(0x4D5A), 0, 0});
    for (std::uint16_t word : {ne::NE_SIGNATURE, ne::LE_SIGNATURE, ne::LX_SIGNATURE, ne::W3_SIGNATURE,
                               ne::PE_SIGNATURE, ne::P2_SIGNATURE, ne::P3_SIGNATURE, ne::MP_SIGNATURE,
                               ne::MQ_SIGNATURE, ne::XP_SIGNATURE, ne::YO_SIGNATURE}) {
        cases.push_back({"a new header at e_lfanew", dos_file(0x40, 1, 0x90, 0x80, 0x80, word), word, 0x80});
    }
    cases.push_back({"the file's own kind is not a new header", dos_file(0x40, 1, 0x90, 0x80, 0x80, 0x014C),
                     ne::MZ_SIGNATURE, 0});
    cases.push_back({"MZ at e_lfanew", dos_file(0x40, 1, 0x90, 0, 0x80, 0), ne::MZ_SIGNATURE, 0});
    cases.push_back({"e_lfanew past the end", dos_file(0x40, 1, 0x90, 0x1000, 0, ne::MZ_SIGNATURE),
                     ne::MZ_SIGNATURE, 0});
    cases.push_back({"e_lfanew at the last byte", dos_file(0x40, 1, 0x90, 64, 62, 0x4E4E), ne::MZ_SIGNATURE, 0});
    // Below 0x40, e_lfarlc leaves e_lfanew unused: the new header follows
    // the DOS image, (e_cp - 1) * 512 + e_cblp bytes or e_cp full pages.
    cases.push_back({"after a DOS image with a short last page", dos_file(0x1E, 3, 0x20, 0x80, 0x420, ne::NE_SIGNATURE),
                     ne::NE_SIGNATURE, 0x420});
    cases.push_back({"after a DOS image of full pages", dos_file(0x3F, 2, 0, 0x80, 0x400, ne::LE_SIGNATURE),
                     ne::LE_SIGNATURE, 0x400});
    // Without an "NE" after the DOS image, an "NE" at e_lfanew is taken, and
    // no other kind.
    cases.push_back({"LE at an unmarked e_lfanew", dos_file(0x3F, 2, 0, 0x80, 0x80, ne::LE_SIGNATURE),
                     ne::MZ_SIGNATURE, 0});
    cases.push_back({"NE at an unmarked e_lfanew", dos_file(0x3F, 2, 0, 0x80, 0x80, ne::NE_SIGNATURE),
                     ne::NE_SIGNATURE, 0x80});
    cases.push_back({"a DOS image without anything after it", dos_file(0, 1, 0x40, 0, 0, ne::MZ_SIGNATURE),
                     ne::MZ_SIGNATURE, 0});

    for (const detection_case& c : cases) {
        SCOPED_TRACE(c.what + (" " + ne::signature_letters(c.signature)));
        io::memory_files files;
        files.add("test.exe", c.file);
        std::ostringstream out, err;
        std::istringstream in;
        nepeek::report run({out, err, in}, files);
        std::strcpy(run.settings.exe_name.data(), "test.exe");
        run.exe_open();
        EXPECT_EQ(nepeek::detect_exe_type(run), c.signature);
        EXPECT_EQ(run.image.image_base, c.image_base);
        EXPECT_EQ(out.str() + err.str(), "");

        // Only an NE header is dumped; these have nothing after the word.
        EXPECT_EQ(peek(c.file), c.signature == ne::NE_SIGNATURE ? unexpected_eof("test.exe") : not_windows("test.exe"));
    }
}

TEST(Detection, NewHeaderRightAfterTheDosImage) {
    ne_builder b;
    b.program("APP").module_ref("KERNEL").resident_name("Export", 1).description("Application");
    b.nonresident_name("Far", 2);
    b.dos([](dos_header& d) {
        d.e_lfarlc = 0x1E;
        d.e_cp = 3;
        d.e_cblp = 0x20;
        d.stub.assign(0x420 - 64, 0xCC);
        d.e_lfanew = 0x10;  // not used: the word there is no new header
    });
    b.add_segment(code_segment(0x10).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 3)));
    const ne_image image = b.build_image();
    ASSERT_EQ(image.ne_offset, 0x420u);
    EXPECT_EQ(peek(image.file),
              (run_result{BANNER + program_title("test.exe") + DEFAULT_HEADER + dlls_called("   KERNEL\n") +
                              exported_entry_points("   Export (test.1)\n   Far (test.2)\n") +
                              imported_references("   GETVERSION (KERNEL.3)\n"),
                          "", 0}));
}

TEST(Detection, RefusedFiles) {
    ne_builder bare;
    bare.program("APP").bare();
    ne_builder le;
    le.program("APP").patch_header([](ne::ne_header& h) { h.ne_magic = ne::LE_SIGNATURE; });
    ne_builder dos_program;
    dos_program.program("APP").dos([](dos_header& d) {
        d.e_lfarlc = 0x1E;
        d.e_lfanew = 0;
    });
    for (const bytes& file : {bare.build(), le.build(), dos_program.build()}) {
        EXPECT_EQ(peek(file, {}, "prog.exe"), not_windows("prog.exe"));
    }
}

TEST(Failures, ShortFilesEndWithUnexpectedEof) {
    const ne_image image = ne_builder().program("APP").module_ref("KERNEL").build_image();
    const std::vector<bytes> files = {
        {},
        {'M'},
        bytes(image.file.begin(), image.file.begin() + 2),   // "MZ" alone
        bytes(image.file.begin(), image.file.begin() + 63),  // the DOS header but its last byte
        // The NE header's signature, but not the rest of it.
        bytes(image.file.begin(), image.file.begin() + image.ne_offset + 2),
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(peek(files[i]), unexpected_eof("test.exe"));
    }
}

// Every length the file can be cut to ends with a message, never with a read
// outside the bytes there are. The tables are loaded before the report
// begins; the relocation records are read by the last section.
TEST(Failures, EveryTruncationOfAProgram) {
    ne_builder b;
    b.program("APP").module_ref("KERNEL").module_ref("MYDLL").resident_name("Exported", 1);
    b.description("Application").nonresident_name("Far", 2);
    b.add_segment(code_segment(0x10)
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 3))
                      .reloc(import_name(ne::NR_STYPE_FAR_POINTER, 4, 2, b.imported_name("Work"))));
    const ne_image image = b.build_image();
    const ne::ne_header h = *ne::decode_ne_header(ne::byte_view(image.file).tail(image.ne_offset));
    const std::size_t tables_end = image.nonresident_offset + h.ne_cbnrestab;
    const run_result all_but_imports{BANNER + program_title("test.exe") + DEFAULT_HEADER +
                                         dlls_called("   KERNEL\n   MYDLL\n") +
                                         exported_entry_points("   Exported (test.1)\n   Far (test.2)\n") +
                                         "Fatal error: Unexpected EOF \"test.exe\".\n",
                                     "", 1};
    for (std::size_t length = 0; length < image.file.size(); ++length) {
        SCOPED_TRACE(length);
        run_result expected = unexpected_eof("test.exe");
        if (length >= 64 && length < image.ne_offset + 2) expected = not_windows("test.exe");
        if (length >= tables_end) expected = all_but_imports;
        EXPECT_EQ(peek(bytes(image.file.begin(), image.file.begin() + static_cast<long>(length))), expected);
    }
}

// The file of `bytes` under any name, whose reads fail (EIO) when they
// reach the byte at `failing_at`.
using tool_test::failing_files;

// A read that fails ends the run with the system's text, wherever it fails:
// before the report in the tables, after the sections before the imported
// references in the relocation records. Only the new header's signature is
// looked for without a message: where it cannot be read there is none.
// Bytes the report does not read (the segment's data) leave it whole.
TEST(Failures, EveryFailedReadOfAProgram) {
    ne_builder b;
    b.program("APP").module_ref("KERNEL").resident_name("Exported", 1);
    b.description("Application").nonresident_name("Far", 2);
    b.add_segment(code_segment(0x10)
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 3))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 4, 1, 5)));
    const ne_image image = b.build_image();
    const ne::ne_header h = *ne::decode_ne_header(ne::byte_view(image.file).tail(image.ne_offset));

    errno = EIO;
    const char* detail = cmdline::error_text();
    const std::string message = std::string("Fatal error: Error reading .EXE file") +
                                (detail != nullptr ? std::string(" -- ") + detail : "") + " \"test.exe\".\n";
    const std::string sections = BANNER + program_title("test.exe") + DEFAULT_HEADER + dlls_called("   KERNEL\n") +
                                 exported_entry_points("   Exported (test.1)\n   Far (test.2)\n");
    const run_result whole{sections + imported_references("   GETVERSION (KERNEL.3)\n   LOCALALLOC (KERNEL.5)\n"),
                           "", 0};
    const run_result in_the_tables{BANNER + message, "", 1};
    const run_result in_the_records{sections + message, "", 1};
    auto failing_at = [&](std::uint64_t offset) {
        failing_files files(image.file, offset);
        return run_with({"test.exe"}, files);
    };

    const std::uint32_t records = image.relocation_offsets[0];
    const std::vector<std::pair<std::uint64_t, run_result>> cases = {
        {0, in_the_tables},
        {0x3C, in_the_tables},
        {image.ne_offset, not_windows("test.exe")},
        {image.ne_offset + 2, in_the_tables},
        {image.ne_offset + h.ne_modtab, in_the_tables},
        {image.ne_offset + h.ne_imptab, in_the_tables},
        {image.ne_offset + h.ne_restab, in_the_tables},
        {image.nonresident_offset, in_the_tables},
        {image.ne_offset + h.ne_segtab, in_the_tables},
        {image.segment_offsets[0], whole},
        {records, in_the_records},
        {records + 2, in_the_records},
        {records + 2 + 15, in_the_records},
    };
    for (const auto& [offset, expected] : cases) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(failing_at(offset), expected);
    }
    for (std::uint64_t offset = 0; offset < image.file.size(); ++offset) {
        SCOPED_TRACE(offset);
        const run_result result = failing_at(offset);
        EXPECT_TRUE(result == whole || result == in_the_tables || result == in_the_records ||
                    result == not_windows("test.exe"));
    }
}

TEST(Failures, CommandLineWithoutAnExecutable) {
    const run_result no_exe{"Fatal error: No .EXE was specified to be dumped.\n", "", 1};
    EXPECT_EQ(run_args({"-impmake"}), no_exe);
    EXPECT_EQ(run_args({"-IMPORT", "Func=MYDLL.1"}), no_exe);
    EXPECT_EQ(run_args({"-lfanew"}), no_exe);
}

// A switch that fails inside a source named by an environment variable is
// named by each variable's line on the way out, as by the file's own line.
TEST(Failures, SwitchFailingInANestedSourceIsNamedByEveryEnclosingVariable) {
    io::memory_files files;
    EXPECT_EQ(run_args({"x", "%A"}, files, {{"A", "%B"}, {"B", "-x"}}),
              (run_result{"Fatal error: Unknown command switch \"-x\".\n"
                          "Info: Error in switch \"-x\" of environment variable \"B\" (-x).\n"
                          "Info: Error in switch \"-x\" of environment variable \"A\" (%B).\n",
                          "", 1}));
    files.add("inner.cmd", {'-', 'i', 'm', 'p', 'm', 'a', 'k', 'e', '\n', '-', 'x', '\n'});
    EXPECT_EQ(run_args({"x", "%opts"}, files, {{"OPTS", "@inner"}}),
              (run_result{"Fatal error: Unknown command switch \"-x\".\n"
                          "Info: Error in switch \"-x\" on line 2 of file \"inner.cmd\".\n"
                          "Info: Error in switch \"-x\" of environment variable \"OPTS\" (@inner).\n",
                          "", 1}));
}

TEST(Failures, FileThatCannotBeOpened) {
    io::memory_files files;
    EXPECT_EQ(run_args({"missing"}, files),
              fatal_after_banner("Cannot open .EXE file -- File not found \"missing.exe\"."));
    const std::string name = "nepeek_missing_" + std::to_string(getpid()) + ".exe";
    EXPECT_EQ(run_with({name}, io::disk_files()),
              fatal_after_banner("Cannot open .EXE file -- File not found \"" + name + "\"."));
}

// A directory opens, but reading it fails; the reason is the system's own.
TEST(Failures, DirectoryGivenAsTheFile) {
    const std::string name = "nepeek_directory_" + std::to_string(getpid()) + ".exe";
    std::filesystem::create_directory(name);
    const run_result result = run_with({name}, io::disk_files());
    std::filesystem::remove(name);
    EXPECT_EQ(result, fatal_after_banner("Error reading .EXE file -- Is a directory \"" + name + "\"."));
}

// Files that every name fails to open with EACCES, as an unreadable file
// does for a user other than root.
class unreadable_files : public io::file_system {
public:
    std::unique_ptr<io::input_file> open_read(const std::string&) override {
        errno = EACCES;
        return nullptr;
    }
};

TEST(Failures, FileWithoutReadPermission) {
    unreadable_files files;
    EXPECT_EQ(run_with({"test.exe"}, files),
              fatal_after_banner("Cannot open .EXE file -- Permission denied \"test.exe\"."));
}

TEST(Failures, FileWithoutReadPermissionOnDisk) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
    const std::string name = "nepeek_unreadable_" + std::to_string(getpid()) + ".exe";
    {
        std::FILE* file = std::fopen(name.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("MZ", file);
        std::fclose(file);
    }
    std::filesystem::permissions(name, std::filesystem::perms::none);
    const run_result result = run_with({name}, io::disk_files());
    std::filesystem::remove(name);
    EXPECT_EQ(result, fatal_after_banner("Cannot open .EXE file -- Permission denied \"" + name + "\"."));
}

// Whatever the limit, the run either ends with "Out of memory." after the
// sections that were written in full, or gives the whole report.
TEST(Failures, OutOfMemory) {
    ne_builder b;
    b.program("APP").module_ref("KERNEL").resident_name("Exported", 1);
    b.add_segment(code_segment(0x10)
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 3))
                      .reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 4, 1, 5)));
    io::memory_files files;
    files.add("test.exe", b.build());
    const std::string report_up_to_imports =
        program_title("test.exe") + DEFAULT_HEADER + dlls_called("   KERNEL\n") +
        exported_entry_points("   Exported (test.1)\n");
    const run_result whole{
        BANNER + report_up_to_imports + imported_references("   GETVERSION (KERNEL.3)\n   LOCALALLOC (KERNEL.5)\n"), "",
        0};
    const run_result tables_do_not_fit = fatal_after_banner("Out of memory.");
    const run_result names_do_not_fit{BANNER + report_up_to_imports + "Fatal error: Out of memory.\n", "", 1};

    bool tables_failed = false, names_failed = false;
    std::size_t limit = 0;
    for (;; ++limit) {
        SCOPED_TRACE(limit);
        const run_result result = run_with({"test.exe"}, files, limit);
        if (result.status == 0) break;
        if (result == tables_do_not_fit) {
            EXPECT_FALSE(names_failed);
            tables_failed = true;
        } else {
            EXPECT_EQ(result, names_do_not_fit);
            names_failed = true;
        }
        ASSERT_LT(limit, 4096u);
    }
    EXPECT_EQ(run_with({"test.exe"}, files, limit), whole);
    EXPECT_TRUE(tables_failed);
    EXPECT_TRUE(names_failed);
}

// A DOS header whose e_lfarlc (0) does not mark e_lfanew and whose DOS image
// size leads nowhere, with an NE header at e_lfanew, as today's toolchains
// write them.
ne_builder lfanew_program(std::uint16_t e_cblp) {
    ne_builder b;
    b.dll("MYDLL").module_ref("KERNEL").description("My library").nonresident_name("DoWork", 2);
    b.add_segment(code_segment(0x10).reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, 0, 1, 3)));
    b.dos([e_cblp](dos_header& d) {
        d.e_lfarlc = 0;
        d.e_cp = 0;
        d.e_cblp = e_cblp;
    });
    return b;
}

const std::string MYDLL_REPORT = dll_title("mydll.dll") + DEFAULT_HEADER + dlls_called("   KERNEL\n") +
                                 exported_entry_points("   DoWork (mydll.2)\n") +
                                 imported_references("   GETVERSION (KERNEL.3)\n");
const std::string MYDLL_IMPORT_FILE =
    "!\n!       Imports from DLL file mydll.dll\n!\n\n-IMPORT DoWork=MYDLL.2\n\n\n";
const run_result NOT_WINDOWS_IMPORT_FILE{"Fatal error: Not a Windows .EXE file -- \"mydll.dll\".\n", "", 1};

TEST(Lfanew, NeHeaderAtAnUnmarkedLfanewIsDumpedWithTheSwitchAndWithout) {
    for (std::uint16_t e_cblp : {0, 0x90}) {
        SCOPED_TRACE(e_cblp);
        const ne_image image = lfanew_program(e_cblp).build_image();
        ASSERT_EQ(image.ne_offset, 0x40u);
        for (std::vector<std::string> spelling : {std::vector<std::string>{}, {"-lfanew"}, {"-LFANEW"}, {"-LfaNew"}}) {
            SCOPED_TRACE(testing::PrintToString(spelling));
            EXPECT_EQ(peek(image.file, spelling, "mydll.dll"), (run_result{BANNER + MYDLL_REPORT, "", 0}));
            std::vector<std::string> before = spelling, after = spelling;
            before.insert(before.begin(), "-impmake");
            after.push_back("-impmake");
            EXPECT_EQ(peek(image.file, before, "mydll.dll"), (run_result{MYDLL_IMPORT_FILE, "", 0}));
            EXPECT_EQ(peek(image.file, after, "mydll.dll"), (run_result{MYDLL_IMPORT_FILE, "", 0}));
        }
    }
}

TEST(Lfanew, SwitchIsTypedInFull) {
    const bytes file = lfanew_program(0).build();
    EXPECT_EQ(peek(file, {"-lfa"}, "mydll.dll"),
              (run_result{"Fatal error: Unknown command switch \"-lfa\".\n", "", 1}));
    EXPECT_EQ(peek(file, {"-lfanews"}, "mydll.dll"),
              (run_result{"Fatal error: Unknown command switch \"-lfanews\".\n", "", 1}));
}

// Only an NE header is taken at an unmarked e_lfanew; the other kinds are
// refused as they are when e_lfarlc marks them.
TEST(Lfanew, OtherNewHeadersAtAnUnmarkedLfanewAreRefused) {
    for (std::uint16_t magic : {ne::LE_SIGNATURE, ne::LX_SIGNATURE, ne::W3_SIGNATURE, ne::PE_SIGNATURE}) {
        SCOPED_TRACE(ne::signature_letters(magic));
        ne_builder b = lfanew_program(0);
        b.patch_header([magic](ne::ne_header& h) { h.ne_magic = magic; });
        const bytes file = b.build();
        EXPECT_EQ(peek(file, {}, "mydll.dll"), not_windows("mydll.dll"));
        EXPECT_EQ(peek(file, {"-impmake"}, "mydll.dll"), NOT_WINDOWS_IMPORT_FILE);
        EXPECT_EQ(peek(file, {"-lfanew"}, "mydll.dll"), not_windows("mydll.dll"));
    }
}

TEST(Lfanew, UnmarkedLfanewWithoutAnNeHeader) {
    struct dos_case {
        const char* what;
        std::function<void(dos_header&)> edit;
    };
    const std::vector<dos_case> cases = {
        {"past the end", [](dos_header& d) { d.e_lfanew = 0x10000; }},
        {"at the last byte", [](dos_header& d) { d.e_lfanew = 0xFFFFFFFF; }},
        {"at the DOS header", [](dos_header& d) { d.e_lfanew = 0; }},
        {"at the segment table", [](dos_header& d) { d.e_lfanew = 0x40 + 0x40; }},
    };
    for (const dos_case& c : cases) {
        SCOPED_TRACE(c.what);
        ne_builder b = lfanew_program(0);
        b.dos(c.edit);
        const bytes file = b.build();
        EXPECT_EQ(peek(file, {}, "mydll.dll"), not_windows("mydll.dll"));
        EXPECT_EQ(peek(file, {"-impmake"}, "mydll.dll"), NOT_WINDOWS_IMPORT_FILE);
        // The switch reads whatever is at e_lfanew, so these are refused too.
        EXPECT_EQ(peek(file, {"-lfanew"}, "mydll.dll"), not_windows("mydll.dll"));
    }

    // An "NE" inside the DOS header (its OEM fields) is not a new header.
    ne_builder below = lfanew_program(0);
    below.dos([](dos_header& d) { d.e_lfanew = 0x24; }).patch_bytes(0x24, {'N', 'E'});
    EXPECT_EQ(peek(below.build(), {}, "mydll.dll"), not_windows("mydll.dll"));
    EXPECT_EQ(peek(below.build(), {"-impmake"}, "mydll.dll"), NOT_WINDOWS_IMPORT_FILE);
}

TEST(Lfanew, DosImageSizeFindingTheSameHeader) {
    ne_builder b = lfanew_program(0);
    b.dos([](dos_header& d) {
        d.e_cp = 1;
        d.e_cblp = 0x40;
    });
    EXPECT_EQ(peek(b.build(), {}, "mydll.dll"), (run_result{BANNER + MYDLL_REPORT, "", 0}));
}

// Where the DOS image size and e_lfanew name two different NE headers, the
// one after the DOS image is dumped, as before; -lfanew takes the other.
TEST(Lfanew, DosImageSizeWinsOverAnotherHeaderAtLfanew) {
    ne_builder b = lfanew_program(0);
    b.dos([](dos_header& d) {
        d.e_cp = 1;
        d.e_cblp = 0x40;
    });
    const std::uint32_t other = b.build_image().trailing_offset;
    b.trailing({'N', 'E'}).dos([other](dos_header& d) { d.e_lfanew = other; });
    const bytes file = b.build();
    EXPECT_EQ(peek(file, {}, "mydll.dll"), (run_result{BANNER + MYDLL_REPORT, "", 0}));
    EXPECT_EQ(peek(file, {"-impmake"}, "mydll.dll"), (run_result{MYDLL_IMPORT_FILE, "", 0}));
    EXPECT_EQ(peek(file, {"-lfanew"}, "mydll.dll"), unexpected_eof("mydll.dll"));
}

TEST(Lfanew, SwitchChangesNothingWhenLfarlcMarksLfanew) {
    ne_builder b;
    b.program("APP").dos([](dos_header& d) { d.e_lfarlc = 0x40; });
    EXPECT_EQ(peek(b.build(), {"-lfanew"}), (run_result{BANNER + program_title("test.exe") + DEFAULT_HEADER, "", 0}));
}

}  // namespace
}  // namespace nepeek_test
