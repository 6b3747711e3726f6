// The "contents" of each resource in whole objects of builder fixtures,
// parsed with RapidJSON's Document parser and compared with expected values:
// each decoded type once, damaged contents with their warnings (the same
// sentences as the report's warning lines), and the types and tables that
// have none.
#include "nejson/resource_contents.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/writer.h>

#include <sstream>
#include <string>
#include <vector>

#include "neformat/menu_resource.h"
#include "nejson/file_object.h"
#include "tests/nejson/resource_contents_fixtures.h"
#include "tests/nepeek/run_nepeek_helper.h"

namespace {

using nebuild::bytes;
using namespace nejson_test;

// Gives the compact JSON text of a value. As text, a value can outlive the Document whose
// allocator holds it.
std::string json_of(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// The object nepeek -json (or nelist -JSON) writes for `file`, parsed.
rapidjson::Document object_of(const bytes& file, nejson::tool tool = nejson::tool::nepeek) {
    io::memory_files files;
    files.add("C.DLL", file);
    std::unique_ptr<io::input_file> input = files.open_read("C.DLL");
    nejson::object_options options;
    options.writer = tool;
    // Each tool finds the new header by its own rule, so a fixture must satisfy both to be usable
    // with either writer.
    options.rule = tool == nejson::tool::nelist ? ne::new_header_rule::relocation_mark
                                                : ne::new_header_rule::dos_image_size;
    std::ostringstream out;
    const nejson::object_result result = nejson::write_file_object(out, "C.DLL", input.get(), "", options);
    // Status 0 is expected for damaged contents as well: their faults show up as warnings inside
    // the object, not as a failed run.
    EXPECT_EQ(result.status, 0);
    rapidjson::Document object;
    // The flag makes the parser reject invalid UTF-8. A byte such as 0xE9 copied unconverted from
    // a resource into the JSON would fail here rather than pass as text.
    object.Parse<rapidjson::kParseValidateEncodingFlag>(out.str().c_str());
    EXPECT_FALSE(object.HasParseError()) << out.str();
    EXPECT_TRUE(object.HasMember("resources")) << out.str();
    return object;
}

// Each resource's "contents" in table order.
std::vector<std::string> contents_of(const bytes& file, nejson::tool tool = nejson::tool::nepeek) {
    const rapidjson::Document object = object_of(file, tool);
    std::vector<std::string> contents;
    // The checks in object_of record a failure but do not stop the test, so a missing table has to
    // be caught again here; RapidJSON asserts when an absent member is looked up.
    if (!object.IsObject() || !object.HasMember("resources")) return contents;
    for (const rapidjson::Value& r : object["resources"].GetArray()) {
        EXPECT_TRUE(r.HasMember("contents")) << json_of(r);
        // An empty string keeps the later resources at their own index; the check above has
        // already recorded the failure.
        contents.push_back(r.HasMember("contents") ? json_of(r["contents"]) : "");
    }
    return contents;
}

// Compares parsed values, so that the expected text need not be written
// in the writer's exact form.
void expect_contents(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    // Ends this helper before the loop could index past the shorter list. The calling test goes
    // on, as a fatal check returns from its own function alone.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        rapidjson::Document a, e;
        a.Parse(actual[i].c_str());
        e.Parse(expected[i].c_str());
        // A text that fails to parse leaves the Document null, so a typing error in an expected
        // value would otherwise match contents that really are null.
        ASSERT_FALSE(e.HasParseError()) << "expected value " << i << " is no JSON: " << expected[i];
        EXPECT_TRUE(a == e) << "resource " << i << ":\n  " << actual[i] << "\nexpected:\n  " << json_of(e);
    }
}

// The warning lines of nepeek -resources, and the warnings of every
// resource's contents: the same sentences in the same order.
void expect_warnings_as_report(const bytes& file) {
    const tool_test::run_result report = nepeek_test::peek(file, {"-resources"}, "C.DLL");
    std::vector<std::string> report_warnings;
    std::istringstream lines(report.out);
    for (std::string line; std::getline(lines, line);) {
        // The match must be at the start of the line. The prefix is six spaces and nine more
        // characters, 15 in all, which substr(15) drops to leave the bare sentence.
        const std::size_t at = line.find("      Warning: ");
        if (at == 0) report_warnings.push_back(line.substr(15));
    }
    std::vector<std::string> object_warnings;
    const rapidjson::Document object = object_of(file);
    for (const rapidjson::Value& r : object["resources"].GetArray()) {
        // Types that are not decoded have null here. A contents object is expected to hold a
        // warnings array even when there are none.
        if (!r["contents"].IsObject()) continue;
        for (const rapidjson::Value& w : r["contents"]["warnings"].GetArray()) object_warnings.push_back(w.GetString());
    }
    EXPECT_EQ(object_warnings, report_warnings);
}

// The low style bits are named by class. The value 0 gets a name where the class has one, such as
// ES_LEFT or SBS_HORZ, while the list box and combo box show none. MyCtl is no predefined class,
// so its 0x0005 stays a number, as menu flag 0x0200 does. Popups have a null id because the menu
// template stores none for them.
TEST(ResourceContents, TextLikeTypes) {
    expect_contents(
        contents_of(text_like_types()),
        {R"({"kind":"string_table","strings":[{"id":32,"text":"Open"},{"id":34,"text":"Tab\there"},
             {"id":47,"text":"\u00e9t\u00e9"}],"warnings":[]})",
         R"({"kind":"menu","items":[
               {"text":"&File","id":null,"flags":["POPUP"],"separator":false,"items":[
                 {"text":"&Open","id":101,"flags":[],"separator":false},
                 {"text":"","id":0,"flags":[],"separator":true},
                 {"text":"&Recent","id":null,"flags":["POPUP"],"separator":false,"items":[
                   {"text":"&1 a.txt","id":111,"flags":["CHECKED"],"separator":false}]}]},
               {"text":"&Help","id":null,"flags":["POPUP","HELP"],"separator":false,"items":[
                 {"text":"&About","id":301,"flags":["GRAYED","0x0200"],"separator":false}]}],
             "warnings":[]})",
         R"({"kind":"dialog","style":["WS_POPUP","WS_CAPTION","WS_SYSMENU","DS_SETFONT","DS_MODALFRAME"],
             "x":10,"y":-4,"width":200,"height":100,"menu":7,"class":null,"caption":"About",
             "font":{"point_size":8,"face":"Helv"},"control_count":8,"controls":[
               {"class":"BUTTON","predefined":true,"text":"OK","id":1,"x":5,"y":6,"width":40,"height":14,
                "style":["WS_CHILD","WS_VISIBLE","WS_TABSTOP","BS_DEFPUSHBUTTON"],"creation_data_size":0},
               {"class":"EDIT","predefined":true,"text":"","id":2,"x":0,"y":0,"width":0,"height":0,
                "style":["WS_CHILD","WS_VISIBLE","WS_BORDER","WS_TABSTOP","ES_LEFT","ES_AUTOHSCROLL"],
                "creation_data_size":0},
               {"class":"STATIC","predefined":true,"text":1,"id":3,"x":0,"y":0,"width":0,"height":0,
                "style":["WS_CHILD","WS_VISIBLE","SS_ICON"],"creation_data_size":0},
               {"class":"LISTBOX","predefined":true,"text":"","id":4,"x":0,"y":0,"width":0,"height":0,
                "style":["WS_CHILD","WS_VISIBLE"],"creation_data_size":0},
               {"class":"SCROLLBAR","predefined":true,"text":"","id":5,"x":0,"y":0,"width":0,"height":0,
                "style":["WS_CHILD","WS_VISIBLE","SBS_HORZ"],"creation_data_size":0},
               {"class":"COMBOBOX","predefined":true,"text":"","id":6,"x":0,"y":0,"width":0,"height":0,
                "style":["WS_CHILD","WS_VISIBLE"],"creation_data_size":0},
               {"class":"MyCtl","predefined":false,"text":"x","id":7,"x":0,"y":0,"width":0,"height":0,
                "style":["WS_CHILD","WS_VISIBLE","0x0005"],"creation_data_size":2},
               {"class":144,"predefined":true,"text":"","id":8,"x":0,"y":0,"width":0,"height":0,
                "style":["WS_CHILD","WS_VISIBLE"],"creation_data_size":0}],
             "warnings":[]})",
         R"({"kind":"accelerators","entries":[
               {"key":112,"key_name":"VK_F1","id":101,"flags":["VIRTKEY","CONTROL"]},
               {"key":97,"key_name":"a","id":102,"flags":[]},
               {"key":4660,"key_name":null,"id":103,"flags":[]},
               {"key":229,"key_name":null,"id":104,"flags":["VIRTKEY"]}],"warnings":[]})",
         R"({"kind":"name_table","entries":[{"type":5,"id":1,"name":"ABOUTBOX"},
               {"type":"PANEL","id":2,"name":"Wood"}],"warnings":[]})"});
}

// One writer serves both tools: the listing's object holds the same contents.
TEST(ResourceContents, SameForBothTools) {
    for (const bytes& file : {text_like_types(), images_and_fonts(), damaged_contents()}) {
        // Compares the written text itself, so a difference in the order of members would fail
        // here, unlike in expect_contents.
        EXPECT_EQ(contents_of(file, nejson::tool::nelist), contents_of(file, nejson::tool::nepeek));
    }
}

// The byte counts follow from the images. Icon 1 is a 40-byte header, 16 colours of 4 bytes, 32 x
// 32 / 2 = 512 bytes of pixels and a mask of 128, together 744. The cursor is 4 bytes of hotspot,
// 40 of header, 8 of colours and two bit planes of 128, together 308. The height of -8 keeps its
// sign, which marks a bitmap stored from the top down.
TEST(ResourceContents, ImagesAndFonts) {
    expect_contents(
        contents_of(images_and_fonts()),
        {R"({"kind":"icon","format":"info_header","width":32,"height":32,"planes":1,"bit_count":4,
             "compression":0,"warnings":[]})",
         R"({"kind":"icon","format":"png","width":256,"height":256,"bit_depth":8,"colour_type":6,"warnings":[]})",
         R"({"kind":"group_icon","entries":[
               {"id":1,"width":32,"height":32,"colours":16,"planes":1,"bit_count":4,"bytes":744,"in_table":true},
               {"id":3,"width":256,"height":256,"colours":0,"planes":1,"bit_count":32,"bytes":45,"in_table":true}],
             "warnings":[]})",
         R"({"kind":"cursor","hotspot":{"x":3,"y":7},"format":"info_header","width":32,"height":32,"planes":1,
             "bit_count":1,"compression":0,"warnings":[]})",
         R"({"kind":"group_cursor","entries":[
               {"id":5,"width":32,"height":32,"planes":1,"bit_count":1,"bytes":308,"in_table":true}],
             "warnings":[]})",
         R"({"kind":"bitmap","format":"core_header","width":20,"height":10,"planes":1,"bit_count":8,
             "compression":0,"warnings":[]})",
         R"({"kind":"bitmap","format":"info_header","width":8,"height":-8,"planes":1,"bit_count":8,
             "compression":1,"warnings":[]})",
         R"({"kind":"font_directory","entries":[{"ordinal":1,"face":"Helv","points":8,"pixel_height":10},
               {"ordinal":2,"face":"Tms Rmn","points":12,"pixel_height":16}],"warnings":[]})",
         R"({"kind":"font","version":"2.0","face":"Helv","points":8,"pixel_height":10,"vertical_resolution":96,
             "horizontal_resolution":96,"weight":400,"italic":false,"character_set":0,"first_character":32,
             "last_character":32,"warnings":[]})"});
}

TEST(ResourceContents, DamagedContentsWarnAsTheReportDoes) {
    const bytes file = damaged_contents();

    const std::vector<std::string> contents = contents_of(file);
    // The fixed indexes below need seven resources. The table keeps types together: 0 is the
    // string table, 1 and 2 the menus, 3 the dialog, 4 the icon, 5 the group and 6 the
    // accelerators.
    ASSERT_EQ(contents.size(), 7u);
    // The deep menu at 2 is checked below by walking it, and the intact icon at 4 is left out.
    // &Quit appears inside &File because, without end flags, nothing closes the popup's list
    // before it.
    expect_contents({contents[0], contents[1], contents[3], contents[5], contents[6]},
                    {R"({"kind":"string_table","strings":[{"id":16,"text":"Open"}],
                         "warnings":["String 17 is longer than the rest of its block."]})",
                     R"({"kind":"menu","items":[
                           {"text":"&File","id":null,"flags":["POPUP"],"separator":false,"items":[
                             {"text":"&Open","id":101,"flags":[],"separator":false},
                             {"text":"&Quit","id":102,"flags":[],"separator":false}]}],
                         "warnings":["Menu template ends without the end flag of its last item."]})",
                     R"({"kind":"dialog","style":["WS_POPUP","WS_CAPTION","WS_SYSMENU","DS_MODALFRAME"],
                         "x":0,"y":0,"width":0,"height":0,"menu":null,"class":null,"caption":"Cut","font":null,
                         "control_count":2,"controls":[
                           {"class":"BUTTON","predefined":true,"text":"OK","id":1,"x":0,"y":0,"width":0,
                            "height":0,"style":["WS_CHILD","WS_VISIBLE","BS_PUSHBUTTON"],"creation_data_size":0}],
                         "warnings":["Dialog template ends inside control 2 of 2."]})",
                     R"({"kind":"group_icon","entries":[
                           {"id":1,"width":16,"height":16,"colours":16,"planes":1,"bit_count":4,"bytes":296,
                            "in_table":true},
                           {"id":2,"width":16,"height":16,"colours":16,"planes":1,"bit_count":4,"bytes":296,
                            "in_table":false}],
                         "warnings":["Icon 2 is not in the resource table."]})",
                     R"({"kind":"accelerators","entries":[{"key":97,"key_name":"a","id":1,"flags":[]}],
                         "warnings":["Resource cut short by the end of the file."]})"});

    // The deep menu's nesting stops at the decoder's limit of 16 levels.
    rapidjson::Document deep_menu;
    deep_menu.Parse(contents[2].c_str());
    const rapidjson::Value* items = &deep_menu["items"];
    std::size_t levels = 0;
    // Goes down one popup per turn while the list holds exactly one item with a list of its own.
    // The size is tested first, since an empty list has no element 0 to look at.
    while (items->Size() == 1 && (*items)[0].HasMember("items")) {
        items = &(*items)[0]["items"];
        ++levels;
    }
    EXPECT_EQ(levels, ne::MENU_DEPTH_LIMIT);
    // The sentence holds the limit as text, so a change of MENU_DEPTH_LIMIT also means changing
    // this line.
    EXPECT_EQ(json_of(deep_menu["warnings"]), R"(["Menu popups nest deeper than 16 levels; the rest is not shown."])");

    expect_warnings_as_report(file);
}

// Records that all name one large string table read it until the budget of
// the file's size and one resource's limit is spent; each resource past it
// says so, since each resource's object stands alone.
TEST(ResourceContents, BudgetOfTheWholeFile) {
    // The kind is still given, but there is no strings member: an empty array would claim that the
    // table had been read and held nothing.
    const std::string budget_spent =
        R"({"kind":"string_table","warnings":["The resources decoded so far have read more than the file holds; )"
        R"(the contents of the rest are not shown."]})";
    // The block is the same for each record, yet the string ids differ because they come from the
    // resource's id: resource 3 starts at (3 - 1) * 16 = 32. The fourth record is the first one
    // past the budget.
    expect_contents(contents_of(shared_large_block()),
                    {R"({"kind":"string_table","strings":[{"id":0,"text":"Big"}],"warnings":[]})",
                     R"({"kind":"string_table","strings":[{"id":16,"text":"Big"}],"warnings":[]})",
                     R"({"kind":"string_table","strings":[{"id":32,"text":"Big"}],"warnings":[]})",
                     budget_spent, budget_spent, budget_spent});
}

// contents_of requires the member, so null must be written out and not left off. The OS/2 string
// table and menu are built with the same helpers as the Windows ones that decode, so the kind of
// table decides here.
TEST(ResourceContents, NoneForOtherTypesAndOs2Tables) {
    expect_contents(contents_of(undecoded_types()), {"null", "null", "null"});
    expect_contents(contents_of(os2_table()), {"null", "null"});
}

}  // namespace
