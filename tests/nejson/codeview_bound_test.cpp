// The "codeview" and "bound" objects of builder fixtures, parsed with
// RapidJSON's Document parser and compared whole with the expected values:
// CodeView with and without blank publics, damaged CodeView data with the
// listing's notes and refusals, and programs bound with the extender's stub.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "nejson/file_object.h"
#include "tests/builder/codeview_builder.h"
#include "tests/builder/extender_builder.h"
#include "tests/support/failing_file.h"

namespace {

using namespace nebuild;

// Besides naming the file in the file systems below, this text appears in the expected warnings
// and errors.
constexpr const char* NAME = "F.EXE";

// The JSON is kept as a parsed document, next to the status that the writer returned for it.
struct written {
    rapidjson::Document object;
    nejson::object_result result;
};

// Runs the writer as one of the two tools would and parses what it wrote. The checks in here do
// not stop the test, so a parse error is reported with the text and the caller's checks still run.
written write_object(io::file_system& files, nejson::tool tool, bool blanks = false) {
    std::unique_ptr<io::input_file> input = files.open_read(NAME);
    nejson::object_options options;
    options.writer = tool;
    // The two tools decide differently whether a file has a new header, so the rule has to go with
    // the tool.
    options.rule = tool == nejson::tool::nelist ? ne::new_header_rule::relocation_mark
                                                : ne::new_header_rule::dos_image_size;
    options.codeview_blanks = blanks;
    std::ostringstream out;
    written w;
    w.result = nejson::write_file_object(out, NAME, input.get(), "", options);
    const std::string text = out.str();
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line, ending with a newline";
    // Parse copies the strings into the document, which therefore outlives the local text.
    w.object.Parse(text.c_str());
    EXPECT_FALSE(w.object.HasParseError()) << text;
    return w;
}

// For files whose reads succeed. Tests that need a read to fail pass their own file system to the
// overload above.
written write_object(const bytes& file, nejson::tool tool, bool blanks = false) {
    io::memory_files files;
    files.add(NAME, file);
    return write_object(files, tool, blanks);
}

// RapidJSON keeps members in the order they were parsed, so comparing this text also checks the
// order of the members and that there are no extra ones.
std::string json_of(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// The member as compact JSON text, or "absent".
std::string member(const rapidjson::Document& object, const char* key) {
    // Looks first, because operator[] on a missing member is an assertion failure in RapidJSON.
    return object.HasMember(key) ? json_of(object[key]) : "absent";
}

const nejson::tool BOTH_TOOLS[] = {nejson::tool::nelist, nejson::tool::nepeek};

// ---- CodeView

// A program with one code segment and nothing else, with `codeview` at its end.
bytes program_with(const bytes& codeview) {
    // The CodeView data goes behind the program as trailing bytes, at the end of the file, where
    // it is looked for.
    return ne_builder().program("TEST").add_segment(code_segment(16)).trailing(codeview).build();
}

// The segment is signed, because a stored 0xFFFF is written as -1. The name goes in without
// escaping, so it must not hold quotes or backslashes.
std::string module_json(int segment, unsigned offset, unsigned size, const std::string& name) {
    return "{\"segment\":" + std::to_string(segment) + ",\"offset\":" + std::to_string(offset) +
           ",\"size\":" + std::to_string(size) + ",\"name\":\"" + name + "\"}";
}

// type_index is written in decimal, though the callers give it in hexadecimal: 0x86 becomes 134.
std::string public_json(int segment, unsigned offset, unsigned type_index, const std::string& type,
                        const std::string& name, bool blank, bool global) {
    return "{\"segment\":" + std::to_string(segment) + ",\"offset\":" + std::to_string(offset) +
           ",\"type_index\":" + std::to_string(type_index) + ",\"type\":\"" + type + "\",\"name\":\"" + name +
           "\",\"blank\":" + (blank ? "true" : "false") + ",\"global\":" + (global ? "true" : "false") + "}";
}

// Modules and publics are ready JSON objects that are joined here, but types is already a whole
// array with its brackets. The defaults for overflow and consistent describe undamaged data.
std::string codeview_json(const std::string& layout, const std::vector<std::string>& modules,
                          const std::vector<std::string>& publics, const std::string& types, bool pcode,
                          bool overflow = false, bool consistent = true) {
    const auto joined = [](const std::vector<std::string>& items) {
        std::string text;
        for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
        return "[" + text + "]";
    };
    return "{\"layout\":\"" + layout + "\",\"modules\":" + joined(modules) + ",\"publics\":" + joined(publics) +
           ",\"types\":" + types + ",\"pcode\":" + (pcode ? "true" : "false") +
           ",\"overflow\":" + (overflow ? "true" : "false") + ",\"consistent\":" + (consistent ? "true" : "false") +
           "}";
}

// Modules and publics mixed in the directory, across two chained
// directories; blank publics in a publics subsection and a global one.
bytes nb07_codeview() {
    // The numbers given to directory_of are positions in the order of the subsection calls, from
    // 0, so inserting a subsection means renumbering both directories. The first module has two
    // segments under one name, which must give two entries in "modules".
    return codeview_builder("NB07")
        .subsection(module_subsection({{{1, 0x0000, 0x0120}, {0xFFFF, 0x12345, 0x20}}, "main.c", {}, {}}))
        .subsection(publics_subsection({{1, 0x0020, 0x86, "_count", {}},
                                        {1, 0x0022, 0x81, "   ", {}},
                                        {2, 0x0024, 0x00, " 1tmp", {}}},
                                       CV_PUBLICS_122))
        .subsection(older_module_subsection({2, 0x0040, 0x0010, "util\xE9.c", {}}))
        .subsection(global_publics_subsection({{{1, 0x0010, 0x01, "_main", {}},
                                                {2, 0x0004, 0xC0, "_buffer", {}},
                                                {1, 0x0008, 0x81, "  ", {}},
                                                {3, 0x0000, 0x1A0, "_x", {}}},
                                               {}}))
        .subsection(pcode_subsection())
        .directory(directory_of({0, 1}))
        .directory(directory_of({2, 3, 4}))
        .build();
}

TEST(CodeViewObject, ModulesPublicsAndTypesWithAndWithoutBlanks) {
    // Three entries come from two module subsections, since "main.c" is listed once for each of
    // its segments. The segment 0xFFFF appears as -1, and the byte 0xE9 as the two UTF-8 bytes of
    // the same letter.
    const std::vector<std::string> modules = {module_json(1, 0, 0x120, "main.c"),
                                              module_json(-1, 0x12345, 0x20, "main.c"),
                                              module_json(2, 0x40, 0x10, "util\xC3\xA9.c")};
    const std::string count = public_json(1, 0x20, 0x86, "(ULONG)", "_count", false, false);
    // The public named with two spaces is marked blank and still belongs to the plain list: the
    // blanks option leaves out blank names of the publics subsection, not those of the global one.
    const std::vector<std::string> globals = {
        public_json(1, 0x10, 0x01, "(TYP ABS)", "_main", false, true),
        public_json(2, 0x04, 0xC0, "(CHAR FAR *)", "_buffer", false, true),
        public_json(1, 0x08, 0x81, "(SHORT)", "  ", true, true),
        public_json(3, 0x00, 0x1A0, "(TYP 01A0h)", "_x", false, true)};
    std::vector<std::string> listed = {count};
    listed.insert(listed.end(), globals.begin(), globals.end());
    // A name that merely starts with a space, such as " 1tmp", counts as blank too. The two blanks
    // stand in their stored place, between "_count" and the global publics.
    std::vector<std::string> with_blanks = {count, public_json(1, 0x22, 0x81, "(SHORT)", "   ", true, false),
                                            public_json(2, 0x24, 0x00, "", " 1tmp", true, false)};
    with_blanks.insert(with_blanks.end(), globals.begin(), globals.end());
    // The types are in ascending order of index, and each stands once however many publics use it.
    // 129 is 0x81, which the blank global public brings in even without the option.
    const std::string types_listed =
        "[{\"type_index\":1,\"type\":\"(TYP ABS)\"},{\"type_index\":129,\"type\":\"(SHORT)\"},"
        "{\"type_index\":134,\"type\":\"(ULONG)\"},{\"type_index\":192,\"type\":\"(CHAR FAR *)\"},"
        "{\"type_index\":416,\"type\":\"(TYP 01A0h)\"}]";
    // Index 0 is used by " 1tmp" alone, so it comes in with the blanks and sorts first. substr(1)
    // drops the opening bracket of the shorter list.
    const std::string types_with_blanks =
        "[{\"type_index\":0,\"type\":\"\"}," + types_listed.substr(1);

    const bytes file = program_with(nb07_codeview());
    for (const nejson::tool tool : BOTH_TOOLS) {
        const written plain = write_object(file, tool);
        EXPECT_EQ(plain.result.status, 0);
        EXPECT_EQ(member(plain.object, "codeview"), codeview_json("nb07", modules, listed, types_listed, true));
        EXPECT_EQ(member(plain.object, "warnings"), "[]");
        EXPECT_EQ(member(plain.object, "error"), "absent");

        const written blanks = write_object(file, tool, true);
        EXPECT_EQ(member(blanks.object, "codeview"),
                  codeview_json("nb07", modules, with_blanks, types_with_blanks, true));
    }
}

TEST(CodeViewObject, OlderLayoutAndFilesWithout) {
    // The signature NB09 leads to the layout named "older". There is no pcode subsection, so
    // "pcode" is false here, where the NB07 fixture has true.
    const bytes older = codeview_builder("NB09")
                            .subsection(older_module_subsection({1, 0, 0x40, "a.c", {}}))
                            .subsection(publics_subsection({{1, 0x10, 0x85, "_a", {}}}))
                            .build();
    const written w = write_object(program_with(older), nejson::tool::nelist);
    EXPECT_EQ(member(w.object, "codeview"),
              codeview_json("older", {module_json(1, 0, 0x40, "a.c")},
                            {public_json(1, 0x10, 0x85, "(USHORT)", "_a", false, false)},
                            "[{\"type_index\":133,\"type\":\"(USHORT)\"}]", false));

    // A directory offset of 0xFFFFFFFF counts as having no CodeView information, like a file with
    // no trailing bytes. An offset that just lies past the end, as in
    // DamagedDataWithTheListingsNotes, gives a warning and an empty object instead.
    for (const bytes& none : {bytes{}, codeview_builder("NB05").directory_offset(0xFFFFFFFF).build()}) {
        for (const nejson::tool tool : BOTH_TOOLS) {
            const written without = write_object(program_with(none), tool);
            EXPECT_EQ(member(without.object, "codeview"), "absent");
            EXPECT_EQ(member(without.object, "warnings"), "[]");
        }
    }
}

// The listing's note of a file cut short, as it writes it.
std::string cut_warning(const bytes& file) {
    // Room enough for "0x", the 16 digits of a 64-bit size and the NUL, 19 characters.
    char size[32];
    std::snprintf(size, sizeof size, "0x%zx", file.size());
    return std::string("{\"table\":\"CodeView information\",\"message\":\"") + NAME + " ends at offset " + size +
           ", before the end of its CodeView information; what follows reads zeros\"}";
}

// Global publics of 20 bytes each, named _sym00000 and on.
std::vector<cv_public> numbered_publics(unsigned count) {
    std::vector<cv_public> publics;
    for (unsigned i = 0; i < count; ++i) {
        // "_sym" and five digits take 9 characters; the buffer would hold any 32-bit count.
        char name[16];
        std::snprintf(name, sizeof name, "_sym%05u", i);
        publics.push_back({1, static_cast<std::uint16_t>(i), 0x82, name, {}});
    }
    return publics;
}

// The listing's notes go into "warnings"; the report writes none, and its
// object holds the same "codeview".
TEST(CodeViewObject, DamagedDataWithTheListingsNotes) {
    // These two notes name the table "codeview", while the one from cut_warning names it "CodeView
    // information".
    const std::string overflow = "{\"table\":\"codeview\",\"message\":\">64k symbols in C7 CodeView -- overflow\"}";
    const std::string inconsistent = "{\"table\":\"codeview\",\"message\":\"C7 CodeView size inconsistency?\"}";
    struct damaged_case {
        const char* what;
        bytes file;
        // Empty for the overflow case, whose thousands of publics are checked by sample in the
        // else branch below.
        std::string codeview;
        std::vector<std::string> warnings;  // nelist's
    };
    // The directory offset lies far beyond the file, so what is read there is zeros and no
    // subsection is found. That is why "pcode" is false although the data holds a pcode
    // subsection.
    const bytes past_end = program_with(
        codeview_builder("NB09").subsection(pcode_subsection()).directory_offset(0x10000000).build());
    // With the directory first, the publics are the last bytes of the file. Their header states
    // 1000 while one record follows, so the reading runs past the end; the zeros read there must
    // not turn into further publics.
    const bytes cut_publics = program_with(
        codeview_builder("NB07")
            .directory_first()
            .subsection(global_publics_subsection({{{1, 0x10, 0x81, "_d", {}}}, 1000}))
            .build());
    // In the third case the first directory is sound and sets "pcode". The second states an entry
    // size of 0, so its module is not listed and "consistent" turns false. In the last case 3264
    // records of 20 bytes are 65280 bytes and still fit, while one more, 65300, does not.
    const std::vector<damaged_case> cases = {
        {"directory past the end of the file", past_end, codeview_json("older", {}, {}, "[]", false),
         {cut_warning(past_end)}},
        {"global publics running past the end of the file", cut_publics,
         codeview_json("nb07", {}, {public_json(1, 0x10, 0x81, "(SHORT)", "_d", false, true)},
                       "[{\"type_index\":129,\"type\":\"(SHORT)\"}]", false),
         {cut_warning(cut_publics)}},
        {"NB07 entries under 12 bytes",
         program_with(codeview_builder("NB07")
                          .subsection(pcode_subsection())
                          .subsection(older_module_subsection({1, 0, 0x10, "a.c", {}}))
                          .directory(directory_of({0}))
                          .directory(directory_of({1}).with_entry_size(0))
                          .build()),
         codeview_json("nb07", {}, {}, "[]", true, false, false), {inconsistent}},
        {"more global publics than a block holds",
         program_with(codeview_builder("NB07")
                          .subsection(global_publics_subsection({numbered_publics(3265), {}}))
                          .build()),
         "", {overflow}},
    };
    for (const damaged_case& c : cases) {
        SCOPED_TRACE(c.what);
        const written listing = write_object(c.file, nejson::tool::nelist);
        EXPECT_EQ(listing.result.status, 0);
        std::string warnings;
        for (const std::string& warning : c.warnings) warnings += (warnings.empty() ? "" : ",") + warning;
        // The expected notes are compared as one array, so a missing note, an extra one or another
        // order fails.
        EXPECT_EQ(member(listing.object, "warnings"), "[" + warnings + "]");
        const written report = write_object(c.file, nejson::tool::nepeek);
        EXPECT_EQ(report.result.status, 0);
        EXPECT_EQ(member(report.object, "warnings"), "[]");
        // Two absent members would compare equal here, which is why the branches below check the
        // listing's object itself.
        EXPECT_EQ(member(report.object, "codeview"), member(listing.object, "codeview"));
        if (!c.codeview.empty()) {
            EXPECT_EQ(member(listing.object, "codeview"), c.codeview);
        } else {
            // The first 3264 records fill the block; the last is not listed.
            ASSERT_TRUE(listing.object.HasMember("codeview"));
            const rapidjson::Value& publics = listing.object["codeview"]["publics"];
            EXPECT_EQ(publics.Size(), 3264u);
            // The names count from 0, so the last of 3264 listed publics is number 3263.
            EXPECT_EQ(json_of(publics[3263]["name"]), "\"_sym03263\"");
            EXPECT_TRUE(listing.object["codeview"]["overflow"].GetBool());
        }
    }
}

// A read the listing fails on refuses the file once "codeview" is written,
// with what the listing wrote before it; the report's object goes on.
TEST(CodeViewObject, FailedReadsRefuseTheListingsObject) {
    struct refused_case {
        const char* what;
        bytes file;
        std::uint64_t failing_at;  // none: the file reads well
        std::string codeview;
        std::string error;
    };
    // The 0x4000 zero bytes keep the CodeView base well away from the program's own data, so a
    // failing read in one does not hit the other. With the directory first, it can be read before
    // any subsection fails. The second module, "b.c", lies behind the failing publics and shows
    // whether reading went on after the failure.
    const cv_image cv = codeview_builder("NB07")
                            .before_base(bytes(0x4000, 0))
                            .directory_first()
                            .subsection(older_module_subsection({1, 0, 0x10, "a.c", {}}))
                            .subsection(publics_subsection({{1, 0x10, 0x81, "_p", {}}}))
                            .subsection(older_module_subsection({2, 0, 0x20, "b.c", {}}))
                            .build_image();
    const ne_image failing = ne_builder().program("TEST").add_segment(code_segment(16)).trailing(cv.data).build_image();
    // Offsets in the CodeView data count from its base, so the place in the file is the start of
    // the trailing bytes plus the base, plus the subsection's offset.
    const std::uint64_t base = failing.trailing_offset + cv.base;
    // 6554 is the first count at which entries of 10 bytes pass 64 KB: 6553 * 10 = 65530, but 6554
    // * 10 = 65540. In the second case "a.c" was read before the failure and stays, while "b.c" is
    // missing.
    const std::vector<refused_case> cases = {
        {"older directory of 6554 entries: a block of 64 KB",
         program_with(codeview_builder("NB09").entry_count(6554).build()), tool_test::NOWHERE,
         codeview_json("older", {}, {}, "[]", false), "internal error"},
        {"publics whose read fails", failing.file, base + cv.subsection_offsets[1],
         codeview_json("nb07", {module_json(1, 0, 0x10, "a.c")}, {}, "[]", false), std::strerror(EIO)},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tools run on the same failing file, so the difference in status and error comes
        // from the tools.
        tool_test::failing_files files(c.file, c.failing_at);
        const written listing = write_object(files, nejson::tool::nelist);
        EXPECT_EQ(listing.result.status, 1);
        EXPECT_EQ(member(listing.object, "codeview"), c.codeview);
        EXPECT_EQ(member(listing.object, "error"), "\"" + c.error + "\"");

        const written report = write_object(files, nejson::tool::nepeek);
        EXPECT_EQ(report.result.status, 0);
        EXPECT_EQ(member(report.object, "error"), "absent");
        EXPECT_EQ(member(report.object, "codeview"), c.codeview);
    }

    // The base header's read fails: there is no "codeview" to write.
    tool_test::failing_files files(failing.file, base);
    const written listing = write_object(files, nejson::tool::nelist);
    EXPECT_EQ(listing.result.status, 1);
    EXPECT_EQ(member(listing.object, "codeview"), "absent");
    EXPECT_EQ(member(listing.object, "error"), std::string("\"") + std::strerror(EIO) + "\"");
}

// ---- Programs bound with the extender's stub

constexpr std::uint32_t VERSION_AT = 0x100;
// Lies 0x80 bytes behind the version, so a longer version text would run into the switches. The
// case with 200 characters puts its switches at 0x300 for that reason.
constexpr std::uint32_t SWITCHES_AT = 0x180;

config_block stub_block(const std::string& version, const std::string& switches) {
    return block_in_layout(CFG_C5).version(VERSION_AT, version).switches(SWITCHES_AT, switches);
}

// Without a block the stub carries no version or switches. The new header is given by the part
// name "app", so whoever uses this stub must add the program under that name.
dos_stub bind_stub(std::optional<config_block> block) {
    dos_stub s;
    s.block = std::move(block);
    s.new_header = to_part("app");
    return s;
}

// From here on this hides the builder's function of the same name, which the CodeView fixtures
// above call with subsection numbers. Moving one of those fixtures below this line would make it
// use this one.
dll_directory directory_of(const std::vector<std::pair<std::string, std::uint32_t>>& dlls) {
    dll_directory directory;
    for (const auto& [name, position] : dlls) directory.entries.push_back({name, raw_value(position)});
    return directory;
}

ne_builder application() {
    ne_builder b;
    b.program("BOUNDAPP").add_segment(code_segment(0x300));
    return b;
}

// The stub, the extender image, the directory right behind it, and the program.
bytes bound_program(std::optional<config_block> block, const dll_directory& directory) {
    extender_builder b;
    // The parts land in the file in the order of these calls, and the directory has to come
    // directly behind the extender image.
    b.stub(bind_stub(std::move(block))).p2({}, "ext").directory(directory, "dir").ne(application(), "app");
    return b.build().file;
}

TEST(BoundObject, VersionSwitchesAndDlls) {
    // The positions appear in decimal, 0x1200 as 4608 and 0x3400 as 13312, and the byte 0xE9
    // becomes two UTF-8 bytes.
    const dll_directory two = directory_of({{"doscalls", 0x1200}, {"VIO\xE9", 0x3400}});
    const std::string two_json =
        "[{\"module\":\"doscalls\",\"image_position\":4608},{\"module\":\"VIO\xC3\xA9\",\"image_position\":13312}]";
    // The block is complete except for its product, so its texts could be read but must not be:
    // both come out as null. The DLLs do not depend on the block and are still listed.
    config_block other_product = stub_block("2.1", "-X");
    other_product.product = 0x3150;  // "P1"
    struct bound_case {
        const char* what;
        bytes file;
        std::string bound;
    };
    // An empty text and null differ: "" means that a block was found and its text is empty, null
    // that there was no block to read from. With neither a block nor DLLs there is no "bound" at
    // all. The switches "\0-B" need their length given, or the string would stop at the NUL; they
    // must read as empty, since the text ends there. Longer texts are cut, 200 characters to 128
    // and 600 to 511.
    const std::vector<bound_case> cases = {
        {"texts and DLLs", bound_program(stub_block("2.1", "-X -Y"), two),
         "{\"extender_version\":\"2.1\",\"switches\":\"-X -Y\",\"dlls\":" + two_json + "}"},
        {"empty texts, no DLLs", bound_program(stub_block("", std::string("\0-B", 3)), directory_of({})),
         "{\"extender_version\":\"\",\"switches\":\"\",\"dlls\":[]}"},
        {"switches cut at 511 bytes, version at 128",
         bound_program(block_in_layout(CFG_C5).version(VERSION_AT, std::string(200, 'v')).switches(0x300, std::string(600, 's')),
                       directory_of({})),
         "{\"extender_version\":\"" + std::string(128, 'v') + "\",\"switches\":\"" + std::string(511, 's') +
             "\",\"dlls\":[]}"},
        {"a block of another product", bound_program(other_product, two),
         "{\"extender_version\":null,\"switches\":null,\"dlls\":" + two_json + "}"},
        {"no block, DLLs", bound_program(std::nullopt, two),
         "{\"extender_version\":null,\"switches\":null,\"dlls\":" + two_json + "}"},
        {"no block, no DLLs", bound_program(std::nullopt, directory_of({})), "absent"},
        {"an ordinary program", application().build(), "absent"},
    };
    for (const bound_case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const nejson::tool tool : BOTH_TOOLS) {
            const written w = write_object(c.file, tool);
            EXPECT_EQ(w.result.status, 0);
            EXPECT_EQ(member(w.object, "bound"), c.bound);
            EXPECT_EQ(member(w.object, "warnings"), "[]");
        }
    }
}

// What the report refuses, the listing's object writes as far as it reads.
TEST(BoundObject, DirectoryCutByTheEndOfTheFile) {
    // The directory counts three entries and the file ends after the first.
    dll_directory three = directory_of({{"DOSCALLS", 0}});
    // Overrides the count while one entry is held. The directory is added last below, so the file
    // ends where the second entry should start.
    three.entry_count = 3;
    p2_image over;
    // The directory is not behind the extender image here, so the image has to point to it by its
    // part name.
    over.next = to_part("dir");
    extender_builder cut;
    cut.stub(bind_stub(stub_block("2.1", "-X"))).p2(over).ne(application(), "app").directory(three, "dir");
    const bytes cut_file = cut.build().file;
    const written cut_listing = write_object(cut_file, nejson::tool::nelist);
    EXPECT_EQ(cut_listing.result.status, 0);
    // Even the one entry that is complete in the file is left out, because the directory as a
    // whole could not be read. The version and the switches come from the stub's block and stay.
    EXPECT_EQ(member(cut_listing.object, "bound"), "{\"extender_version\":\"2.1\",\"switches\":\"-X\",\"dlls\":[]}");
    const written cut_report = write_object(cut_file, nejson::tool::nepeek);
    EXPECT_EQ(cut_report.result.status, 1);
    EXPECT_EQ(member(cut_report.object, "bound"), "absent");
    // The message puts the file name in quotes, which stand escaped in the JSON text.
    EXPECT_EQ(member(cut_report.object, "error"), std::string("\"Unexpected EOF \\\"") + NAME + "\\\".\"");
}

}  // namespace
