// Whole objects of builder fixtures, parsed with RapidJSON's Document
// parser and compared with the expected values.
#include "nejson/file_object.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include <sstream>
#include <string>

#include "neformat/records.h"
#include "tests/builder/ne_builder.h"
#include "tests/builder/resource_builder.h"

namespace {

using nebuild::ne_builder;

// The parsed output beside the returned result, so that a test can check both from one call. A
// RapidJSON Document can be moved but not copied, and so can this struct.
struct written {
    rapidjson::Document object;
    nejson::object_result result;
};

// Runs one file image through write_file_object by way of an in-memory file, then parses what was
// written. The checks in here are EXPECTs, so a failure is recorded and the caller still gets its
// value back.
written write_object(const nebuild::bytes& file, nejson::tool tool, bool relocations = true) {
    io::memory_files files;
    files.add("F.DLL", file);
    std::unique_ptr<io::input_file> input = files.open_read("F.DLL");
    nejson::object_options options;
    options.writer = tool;
    // The rule for finding the new header goes with the tool: nelist gets relocation_mark, nepeek
    // gets dos_image_size. A test that picks a tool therefore picks the rule as well.
    options.rule = tool == nejson::tool::nelist ? ne::new_header_rule::relocation_mark
                                                : ne::new_header_rule::dos_image_size;
    options.relocations = relocations;
    std::ostringstream out;
    written w;
    // The empty string stands where the text of an open failure would go; the file is open here,
    // so there is none to pass.
    w.result = nejson::write_file_object(out, "F.DLL", input.get(), "", options);
    const std::string text = out.str();
    // The first newline has to be the last character, which rules out line breaks inside the
    // object as well as a missing final one.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line, ending with a newline";
    // Parse copies the strings into the document, so the object stays valid after the local text
    // is gone.
    w.object.Parse(text.c_str());
    EXPECT_FALSE(w.object.HasParseError()) << text;
    return w;
}

// The value as compact JSON text: a whole value compared at once.
std::string json_of(const rapidjson::Value& value) {
    // Writer puts no spaces between tokens and keeps members in parsed order, so the expected
    // strings depend on member order too. Characters past ASCII come out as plain UTF-8, not as
    // escapes.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Gives one top-level member as compact JSON. The second HasMember guards operator[], which
// asserts on an absent key; the empty string returned instead equals no JSON value, so the
// caller's comparison fails as well.
std::string member(const rapidjson::Document& object, const char* key) {
    EXPECT_TRUE(object.HasMember(key)) << key;
    return object.HasMember(key) ? json_of(object[key]) : std::string();
}

// A library of one code and one data segment, with exports of both fixed and movable kind.
// CutSegmentTable cuts this same image short, so a change here reaches that test too.
ne_builder library_with_exports() {
    ne_builder b;
    b.dll("SAMPLE").description("Sample \xE9 library").flags(0x0002 | 0x0020);
    b.add_segment(nebuild::code_segment(0x30));
    b.add_segment(nebuild::data_segment(0x10));
    b.autodata(2);
    // Ordinals count up through the bundles: the fixed entries take 1 and 2, the unused one uses
    // up 3, and the movable one gets 4. The names below refer to these numbers.
    b.fixed_entries(1, {{0x0000}, {0x0008, 0x03}}).unused_entries(1).movable_entries({{1, 0x0020}});
    b.resident_name("WEP", 1).nonresident_name("SampleInit", 2).nonresident_name("Hidden", 4);
    return b;
}

// Both tools must give the same values for a sound file, so one set of expectations runs for each.
TEST(FileObject, LibraryWithExports) {
    for (const nejson::tool tool : {nejson::tool::nelist, nejson::tool::nepeek}) {
        const written w = write_object(library_with_exports().build(), tool);
        EXPECT_EQ(w.result.status, 0);
        EXPECT_FALSE(w.result.error);
        EXPECT_FALSE(w.object.HasMember("error"));
        EXPECT_EQ(member(w.object, "file"), "\"F.DLL\"");
        EXPECT_EQ(member(w.object, "type"), "\"NE\"");
        EXPECT_EQ(member(w.object, "module"), "\"SAMPLE\"");
        // The single byte 0xE9 of the fixture's description becomes code point U+00E9, which is C3
        // A9 in UTF-8.
        EXPECT_EQ(member(w.object, "description"), "\"Sample \xC3\xA9 library\"");
        // Ordinal 3 is unused and left out, with the numbering kept. Flags 0x03 on ordinal 2 give
        // both exported and shared_data. The movable entry has "movable" as its segment and its
        // real one in movable_segment; its offset 0x0020 shows as 32.
        EXPECT_EQ(member(w.object, "entries"),
                  "[{\"ordinal\":1,\"segment\":1,\"offset\":0,\"exported\":true,\"shared_data\":false,"
                  "\"name\":\"WEP\",\"name_table\":\"resident\"},"
                  "{\"ordinal\":2,\"segment\":1,\"offset\":8,\"exported\":true,\"shared_data\":true,"
                  "\"name\":\"SampleInit\",\"name_table\":\"nonresident\"},"
                  "{\"ordinal\":4,\"segment\":\"movable\",\"movable_segment\":1,\"offset\":32,\"exported\":true,"
                  "\"shared_data\":false,\"name\":\"Hidden\",\"name_table\":\"nonresident\"}]");
        // The builder decides where segment data lies, so file_offset is taken from the output
        // itself; the other fields are fixed values, such as length 0x30 as 48.
        EXPECT_EQ(member(w.object, "segments"),
                  "[{\"number\":1,\"file_offset\":" + std::to_string(w.object["segments"][0]["file_offset"].GetUint()) +
                      ",\"length\":48,\"min_alloc\":48,\"kind\":\"code\",\"use32\":false,\"flags\":[],"
                      "\"relocation_count\":0},"
                      "{\"number\":2,\"file_offset\":" +
                      std::to_string(w.object["segments"][1]["file_offset"].GetUint()) +
                      ",\"length\":16,\"min_alloc\":16,\"kind\":\"data\",\"use32\":false,\"flags\":[\"data\"],"
                      "\"relocation_count\":0}]");
        const rapidjson::Value& header = w.object["header"];
        EXPECT_EQ(json_of(header["module_kind"]), "\"library\"");
        // The fixture passes only 0x0002 and 0x0020 to flags, which give multiple_data and i286;
        // library comes from building it with dll.
        EXPECT_EQ(json_of(header["flags"]), "[\"multiple_data\",\"i286\",\"library\"]");
        EXPECT_EQ(json_of(header["automatic_data"]), "2");
        EXPECT_EQ(member(w.object, "relocations"), "[]");
        EXPECT_EQ(member(w.object, "imports"), "[]");
        EXPECT_EQ(member(w.object, "warnings"), "[]");
    }
}

// One record of each target kind, and an additive one; the first location
// chains to a second one.
TEST(FileObject, ProgramWithRelocationsOfEachKind) {
    ne_builder b;
    b.program("APP").flags(0x0002);
    // Module indexes in relocation records count from 1 in this order: KERNEL is 1 and MYLIB is 2.
    b.module_ref("KERNEL").module_ref("MYLIB");
    // Kept because the record refers to the name by this offset, and the output repeats it as
    // name_offset.
    const std::uint16_t by_name = b.imported_name("DoThing");
    nebuild::segment code = nebuild::code_segment(0x20);
    // The word at a relocated location links to the next location to patch. Offset 0x00 holds
    // 0x0010 and the word there is 0xFFFF, the end mark, so the first record's chain is [16].
    code.word(0x00, 0x0010).word(0x10, 0xFFFF);
    code.reloc(nebuild::import_ordinal(ne::NR_STYPE_FAR_POINTER, 0x00, 1, 3));
    code.reloc(nebuild::import_name(ne::NR_STYPE_FAR_POINTER, 0x04, 2, by_name));
    code.reloc(nebuild::internal_fixed(ne::NR_STYPE_OFFSET, 0x08, 1, 0x0012));
    // The target is entry ordinal 1, which movable_entries defines below. The output keeps the
    // ordinal and does not resolve it to a segment and offset.
    code.reloc(nebuild::internal_movable(ne::NR_STYPE_FAR_POINTER, 0x0C, 1));
    code.reloc(nebuild::os_fixup(ne::NR_STYPE_OFFSET, 0x14, 2));
    // In an additive record the word in place is a value to add, not a link, so its chain is
    // empty.
    code.reloc(nebuild::additive(nebuild::import_ordinal(ne::NR_STYPE_OFFSET, 0x18, 2, 7)));
    b.add_segment(code);
    b.movable_entries({{1, 0x0004}});
    const written w = write_object(b.build(), nejson::tool::nelist);
    EXPECT_EQ(w.result.status, 0);
    EXPECT_EQ(member(w.object, "module_references"), "[\"KERNEL\",\"MYLIB\"]");
    EXPECT_EQ(member(w.object, "relocations"),
              "[{\"segment\":1,\"offset\":0,\"source\":\"far_pointer\",\"additive\":false,\"chain\":[16],"
              "\"target\":{\"kind\":\"import_ordinal\",\"module_index\":1,\"module\":\"KERNEL\",\"ordinal\":3,"
              "\"name\":\"GETVERSION\"}},"
              "{\"segment\":1,\"offset\":4,\"source\":\"far_pointer\",\"additive\":false,\"chain\":[],"
              "\"target\":{\"kind\":\"import_name\",\"module_index\":2,\"module\":\"MYLIB\",\"name_offset\":" +
                  std::to_string(by_name) +
                  ",\"name\":\"DoThing\"}},"
                  "{\"segment\":1,\"offset\":8,\"source\":\"offset\",\"additive\":false,\"chain\":[],"
                  "\"target\":{\"kind\":\"internal\",\"segment\":1,\"offset\":18}},"
                  "{\"segment\":1,\"offset\":12,\"source\":\"far_pointer\",\"additive\":false,\"chain\":[],"
                  "\"target\":{\"kind\":\"internal\",\"segment\":\"movable\",\"entry\":1}},"
                  "{\"segment\":1,\"offset\":20,\"source\":\"offset\",\"additive\":false,\"chain\":[],"
                  "\"target\":{\"kind\":\"os_fixup\",\"fixup\":2,\"reserved\":0}},"
                  "{\"segment\":1,\"offset\":24,\"source\":\"offset\",\"additive\":true,\"chain\":[],"
                  "\"target\":{\"kind\":\"import_ordinal\",\"module_index\":2,\"module\":\"MYLIB\",\"ordinal\":7,"
                  "\"name\":null}}]");
    // Imports by name come before those by ordinal, although the KERNEL ordinal is the first
    // record. Internal targets and the OS fixup add nothing. An ordinal without a known name gives
    // null, as MYLIB 7 does.
    EXPECT_EQ(member(w.object, "imports"),
              "[{\"module\":\"MYLIB\",\"name\":\"DoThing\",\"known_name\":null},"
              "{\"module\":\"KERNEL\",\"ordinal\":3,\"known_name\":\"GETVERSION\"},"
              "{\"module\":\"MYLIB\",\"ordinal\":7,\"known_name\":null}]");
    // Counts records, not patched locations: the chained one at 16 adds nothing to the six.
    EXPECT_EQ(json_of(w.object["segments"][0]["relocation_count"]), "6");

    // -NORELOC: null, and the imports all the same.
    const written without = write_object(b.build(), nejson::tool::nelist, false);
    EXPECT_EQ(member(without.object, "relocations"), "null");
    EXPECT_EQ(member(without.object, "imports"), member(w.object, "imports"));
}

// A module of resources alone is no error for either tool.
TEST(FileObject, FontWithoutSegments) {
    ne_builder font = nebuild::font_file("VGASYS", {{1, "System", 10, 16}});
    for (const nejson::tool tool : {nejson::tool::nelist, nejson::tool::nepeek}) {
        const written w = write_object(font.build(), tool);
        EXPECT_EQ(w.result.status, 0);
        EXPECT_FALSE(w.object.HasMember("error"));
        EXPECT_EQ(member(w.object, "module"), "\"VGASYS\"");
        EXPECT_EQ(member(w.object, "segments"), "[]");
        // An ASSERT, because Empty may only be called on an array.
        ASSERT_TRUE(w.object["resources"].IsArray());
        EXPECT_FALSE(w.object["resources"].Empty());
    }
}

// The listing reads zeros past the file's end and notes it; the report
// refuses the file.
TEST(FileObject, CutSegmentTable) {
    ne_builder b = library_with_exports();
    const nebuild::ne_image image = b.build_image();
    // The NE header is 0x40 bytes long and the segment table follows it here. Its entries take 8
    // bytes each, so keeping 12 leaves the first whole and the second cut in half.
    const std::uint32_t segment_table = image.ne_offset + 0x40;
    const nebuild::bytes cut(image.file.begin(), image.file.begin() + segment_table + 12);

    const written listing = write_object(cut, nejson::tool::nelist);
    EXPECT_EQ(listing.result.status, 0);
    // A single warning, though reads past the end go on after the first one.
    ASSERT_EQ(listing.result.warnings.size(), 1u);
    EXPECT_EQ(member(listing.object, "warnings"),
              "[{\"table\":\"entry table\",\"message\":\"F.DLL ends at offset 0x" +
                  [&] {
                      char hex[16];
                      std::snprintf(hex, sizeof hex, "%zx", cut.size());
                      return std::string(hex);
                  }() +
                  ", before the end of its entry table; what follows reads zeros\"}]");
    // The segment count stands in the header, which survives the cut, so both segments are listed.
    EXPECT_EQ(listing.object["segments"].Size(), 2u);

    const written report = write_object(cut, nejson::tool::nepeek);
    EXPECT_EQ(report.result.status, 1);
    EXPECT_EQ(member(report.object, "error"), "\"Unexpected EOF \\\"F.DLL\\\".\"");
    // The header is still in the object beside the error, while segments, whose table is cut, is
    // absent altogether.
    EXPECT_TRUE(report.object.HasMember("header"));
    EXPECT_FALSE(report.object.HasMember("segments"));
}

// Input without a usable header still gives one complete JSON object with status 1, and each tool
// words the error its own way.
TEST(FileObject, FilesThatAreNoNeFiles) {
    const nebuild::bytes text = {'h', 'e', 'l', 'l', 'o'};
    const written listing = write_object(text, nejson::tool::nelist);
    EXPECT_EQ(listing.result.status, 1);
    // The whole object is compared, which also shows that no header or table members follow a null
    // type.
    EXPECT_EQ(json_of(listing.object), "{\"file\":\"F.DLL\",\"tool\":\"nelist\",\"size\":5,\"type\":null,"
                                       "\"new_header\":null,\"warnings\":[],\"error\":\"not an executable\"}");
    const written report = write_object(text, nejson::tool::nepeek);
    EXPECT_EQ(report.result.status, 1);
    EXPECT_EQ(member(report.object, "error"), "\"Not a Windows .EXE file -- \\\"F.DLL\\\".\"");

    io::memory_files none;
    std::ostringstream out;
    // A null input means the file could not be opened, and the text passed in becomes the error.
    // Nothing was read, so size and type are missing; default options name nelist as the tool.
    const nejson::object_result missing = nejson::write_file_object(
        out, "GONE.DLL", nullptr, "No such file or directory", nejson::object_options{});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(out.str(), "{\"file\":\"GONE.DLL\",\"tool\":\"nelist\",\"warnings\":[],"
                         "\"error\":\"No such file or directory\"}\n");
}

}  // namespace
