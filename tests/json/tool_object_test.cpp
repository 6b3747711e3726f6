// Both tools in JSON mode, run in-process: standard output holds one object
// per file and nothing else, each the object the writer gives for that file
// with the options the tool's switches ask for; standard error holds the
// notes, warnings and failures in the text modes' words; the exit status is
// the text modes'. Whole outputs are parsed with a real JSON parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "io/input_file.h"
#include "nejson/file_object.h"
#include "nelist/run.h"
#include "nepeek/run.h"
#include "tests/json/json_fixtures.h"

namespace json_test {
namespace {

using nebuild::bytes;

// Standard output parsed line by line into one array, standard error and
// the status: the whole of a run.
struct json_run {
    rapidjson::Document objects;
    std::string err;
    int status = -1;
};

std::string text_of(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// Every line of `out` as an element of one array; a line that does not
// parse, or output that ends inside a line, fails the test.
rapidjson::Document parse_lines(const std::string& out) {
    rapidjson::Document objects(rapidjson::kArrayType);
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        rapidjson::Document object;
        object.Parse<rapidjson::kParseValidateEncodingFlag>(line.data(), line.size());
        EXPECT_FALSE(object.HasParseError()) << "not JSON: " << line;
        EXPECT_TRUE(object.IsObject()) << line;
        objects.PushBack(rapidjson::Value(object, objects.GetAllocator()), objects.GetAllocator());
    }
    EXPECT_TRUE(out.empty() || out.back() == '\n') << "standard output ends inside a line";
    return objects;
}

// The member `key` of `object`; null, and a failure of the test, when it
// has none.
const rapidjson::Value& member(const rapidjson::Value& object, const char* key) {
    static const rapidjson::Value missing;
    if (object.IsObject() && object.HasMember(key)) return object[key];
    ADD_FAILURE() << "no \"" << key << "\" in " << text_of(object);
    return missing;
}

std::string string_of(const rapidjson::Value& value) {
    return value.IsString() ? std::string(value.GetString(), value.GetStringLength()) : "(not a string)";
}

void expect_same_run(const json_run& actual, const json_run& expected) {
    EXPECT_TRUE(actual.objects == expected.objects)
        << "objects:\n" << text_of(actual.objects) << "\nexpected:\n" << text_of(expected.objects);
    EXPECT_EQ(actual.err, expected.err);
    EXPECT_EQ(actual.status, expected.status);
}

io::memory_files files_of(const std::vector<fixture>& files) {
    io::memory_files memory;
    for (const fixture& f : files) memory.add(f.name, f.file);
    return memory;
}

json_run run_nelist(std::vector<std::string> args, io::memory_files& files) {
    args.insert(args.begin(), "nelist");
    std::ostringstream out, err;
    std::istringstream in;
    json_run run;
    run.status = nelist::run_nelist(args, {out, err, in}, files);
    run.objects = parse_lines(out.str());
    run.err = err.str();
    return run;
}

json_run run_nepeek(std::vector<std::string> args, io::memory_files& files) {
    args.insert(args.begin(), "nepeek");
    std::ostringstream out, err;
    std::istringstream in;
    json_run run;
    run.status = nepeek::run_nepeek(args, {out, err, in}, files, [](const char*) { return std::nullopt; });
    run.objects = parse_lines(out.str());
    run.err = err.str();
    return run;
}

// What the writer itself gives for `name` in `files` (null when absent,
// with `open_error`), as one object, and its result.
nejson::object_result direct_object(rapidjson::Document& objects, io::memory_files& files, const std::string& name,
                                    const nejson::object_options& options, const std::string& open_error = "") {
    std::unique_ptr<io::input_file> file = files.open_read(name);
    std::ostringstream out;
    nejson::object_result result = nejson::write_file_object(out, name, file.get(), open_error, options);
    rapidjson::Document lines = parse_lines(out.str());
    EXPECT_EQ(lines.Size(), 1u);
    for (auto& line : lines.GetArray()) objects.PushBack(rapidjson::Value(line, objects.GetAllocator()), objects.GetAllocator());
    return result;
}

nejson::object_options nelist_options(ne::new_header_rule rule = ne::new_header_rule::relocation_mark) {
    nejson::object_options options;
    options.writer = nejson::tool::nelist;
    options.rule = rule;
    return options;
}

nejson::object_options nepeek_options(ne::new_header_rule rule = ne::new_header_rule::dos_image_size) {
    nejson::object_options options;
    options.writer = nejson::tool::nepeek;
    options.rule = rule;
    return options;
}

// The samples of make demo, written by the project's builder.
std::vector<fixture> samples() {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("json-samples-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::vector<std::string> names = {"sample.dll", "sampleap.exe", "lfanew.dll"};
    std::string command = MAKE_SAMPLE;
    for (const std::string& name : names) command += " " + (dir / name).string();
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<fixture> files;
    for (const std::string& name : names) {
        std::ifstream in(dir / name, std::ios::binary);
        files.push_back({name, bytes(std::istreambuf_iterator<char>(in), {})});
    }
    std::filesystem::remove_all(dir);
    return files;
}

TEST(NelistJson, EachSampleIsTheWritersObject) {
    std::vector<fixture> files = samples();
    io::memory_files memory = files_of(files);
    for (const fixture& f : files) {
        SCOPED_TRACE(f.name);
        json_run expected{rapidjson::Document(rapidjson::kArrayType), "", 0};
        direct_object(expected.objects, memory, f.name, nelist_options());
        expect_same_run(run_nelist({"-JSON", f.name}, memory), expected);
    }
}

// -JSON wins over every other output mode and the banner switch, and is
// matched as the other options are.
TEST(NelistJson, OtherModesChangeNothing) {
    std::vector<fixture> files = samples();
    io::memory_files memory = files_of(files);
    const json_run plain = run_nelist({"-JSON", "sample.dll"}, memory);
    const std::vector<std::vector<std::string>> lines = {
        {"-EXPORTS", "-JSON", "sample.dll"}, {"-JSON", "-MAGIC", "sample.dll"}, {"-DESC", "-JSON", "sample.dll"},
        {"-JSON", "-RESOURCES", "sample.dll"}, {"-DISASSEMBLE", "-JSON", "sample.dll"}, {"-jso", "sample.dll"},
        {"sample.dll", "/Json"}, {"-JSONS", "-NOBANNER", "-VERBOSE", "sample.dll"},
    };
    for (const auto& args : lines) {
        SCOPED_TRACE(testing::PrintToString(args));
        expect_same_run(run_nelist(args, memory), plain);
    }
}

// -NORELOC, -CVBLANKS, -ASSUME and -LFANEW reach the writer.
TEST(NelistJson, SwitchesThatKeepTheirMeaning) {
    std::vector<fixture> files = samples();
    io::memory_files memory = files_of(files);
    struct switch_case {
        std::vector<std::string> args;
        nejson::object_options options;
    };
    nejson::object_options no_reloc = nelist_options();
    no_reloc.relocations = false;
    nejson::object_options blanks = nelist_options();
    blanks.codeview_blanks = true;
    const std::vector<switch_case> cases = {
        {{"-JSON", "-NORELOC", "sample.dll"}, no_reloc},
        {{"-JSON", "-CVBLANKS", "sample.dll"}, blanks},
        {{"-JSON", "-LFANEW", "lfanew.dll"}, nelist_options(ne::new_header_rule::trust_lfanew)},
        {{"-JSON", "-ASSUME", "bare.dll"}, nelist_options(ne::new_header_rule::at_offset_zero)},
    };
    nebuild::ne_builder bare;
    bare.dll("BARE").bare().add_segment(nebuild::code_segment(16)).fixed_entries(1, {{0x0004}});
    memory.add("bare.dll", bare.build());
    for (const switch_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        json_run expected{rapidjson::Document(rapidjson::kArrayType), "", 0};
        direct_object(expected.objects, memory, c.args.back(), c.options);
        expect_same_run(run_nelist(c.args, memory), expected);
    }
    const json_run no_relocations = run_nelist({"-JSON", "-NORELOC", "sample.dll"}, memory);
    ASSERT_EQ(no_relocations.objects.Size(), 1u);
    EXPECT_TRUE(member(no_relocations.objects[0], "relocations").IsNull());
}

TEST(NelistJson, UsageGoesToStandardError) {
    io::memory_files none;
    std::ostringstream text_out, text_err;
    std::istringstream in;
    nelist::run_nelist(std::vector<std::string>{"nelist"}, {text_out, text_err, in}, none);
    const std::string usage = text_out.str();
    ASSERT_FALSE(usage.empty());
    for (const auto& args : std::vector<std::vector<std::string>>{{"-JSON"}, {"-?", "-JSON"}, {"-JSON", "-X", "f.exe"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        expect_same_run(run_nelist(args, none), {rapidjson::Document(rapidjson::kArrayType), usage, 1});
    }
}

// Several files, one missing, and standard input: one object each, in
// order, the failure on standard error with the file's name before it, and
// the largest status.
TEST(NelistJson, SeveralFilesAndStandardInput) {
    std::vector<fixture> files = samples();
    io::memory_files memory = files_of(files);
    memory.set_standard_input(files[1].file);
    const json_run run = run_nelist({"-JSON", "sample.dll", "missing", "-"}, memory);

    json_run expected{rapidjson::Document(rapidjson::kArrayType), "", 0};
    direct_object(expected.objects, memory, "sample.dll", nelist_options());
    direct_object(expected.objects, memory, "missing.exe", nelist_options(), "No such file or directory");
    io::memory_files as_input;
    as_input.add("(standard input)", files[1].file);
    direct_object(expected.objects, as_input, "(standard input)", nelist_options());
    expected.err = "nelist fail: missing.exe: No such file or directory\n";
    expected.status = 1;
    expect_same_run(run, expected);
}

TEST(NepeekJson, EachSampleIsTheWritersObject) {
    std::vector<fixture> files = samples();
    io::memory_files memory = files_of(files);
    for (const fixture& f : files) {
        SCOPED_TRACE(f.name);
        json_run expected{rapidjson::Document(rapidjson::kArrayType), "", 0};
        direct_object(expected.objects, memory, f.name, nepeek_options());
        // -impmake and -resources change nothing; the switch is typed in full.
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"-json", f.name}, {f.name, "-JSON"}, {"-impmake", "-Json", f.name}, {"-json", "-resources", f.name}}) {
            SCOPED_TRACE(testing::PrintToString(args));
            expect_same_run(run_nepeek(args, memory), expected);
        }
    }
    json_run lfanew{rapidjson::Document(rapidjson::kArrayType), "", 0};
    direct_object(lfanew.objects, memory, "lfanew.dll", nepeek_options(ne::new_header_rule::trust_lfanew));
    expect_same_run(run_nepeek({"-json", "-lfanew", "lfanew.dll"}, memory), lfanew);
}

// The names of -IMPORT come before the built-in tables, as in the report.
TEST(NepeekJson, ImportNamesFromTheCommandLine) {
    std::vector<fixture> files = samples();
    io::memory_files memory = files_of(files);
    const json_run run = run_nepeek({"-json", "sampleap.exe", "-IMPORT", "SampleInit=SAMPLE.2", "Quit=KERNEL.3"}, memory);
    ASSERT_EQ(run.objects.Size(), 1u);
    std::vector<std::string> named;
    const rapidjson::Value& imports = member(run.objects[0], "imports");
    ASSERT_TRUE(imports.IsArray());
    for (const auto& import : imports.GetArray()) {
        if (import.HasMember("ordinal") && member(import, "known_name").IsString()) {
            named.push_back(string_of(member(import, "module")) + "." + std::to_string(import["ordinal"].GetInt()) +
                            "=" + string_of(import["known_name"]));
        }
    }
    // In the report's order, which the cross-check compares.
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<std::string>{"KERNEL.3=Quit", "KERNEL.5=LOCALALLOC", "SAMPLE.2=SampleInit",
                                               "USER.1=MESSAGEBOX"}));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

TEST(NepeekJson, RefusedRunsWriteNoObject) {
    io::memory_files memory = files_of(samples());
    const rapidjson::Document none(rapidjson::kArrayType);
    struct refused_case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<refused_case> cases = {
        {{"-json"}, "Fatal error: No .EXE was specified to be dumped.\n"},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const json_run run = run_nepeek(c.args, memory);
        EXPECT_EQ(run.objects.Size(), 0u);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, 1);
    }
}

TEST(NepeekJson, MissingFileAndStandardInput) {
    std::vector<fixture> files = samples();
    io::memory_files memory = files_of(files);
    json_run expected{rapidjson::Document(rapidjson::kArrayType), "", 1};
    direct_object(expected.objects, memory, "missing.exe", nepeek_options(),
                  "Cannot open .EXE file -- File not found \"missing.exe\".");
    expected.err = "Fatal error: Cannot open .EXE file -- File not found \"missing.exe\".\n";
    expect_same_run(run_nepeek({"-json", "missing"}, memory), expected);

    memory.set_standard_input(files[0].file);
    json_run input{rapidjson::Document(rapidjson::kArrayType), "", 0};
    io::memory_files as_input;
    as_input.add("(standard input)", files[0].file);
    direct_object(input.objects, as_input, "(standard input)", nepeek_options());
    expect_same_run(run_nepeek({"-json", "-"}, memory), input);
}

// Each damaged or refused file: the writer's object, and on standard error
// what the text modes write about the file (nelist's listing and resource
// section; nepeek's fatal line, after a "Warning: " line for each of the
// object's warnings), in their words, and their status; a font, which
// nelist's listing refuses, is no error.
TEST(DamagedFilesJson, ObjectsAndMessages) {
    struct damaged_case {
        std::string name;
        json_run nelist;  // the objects aside
        json_run nepeek;
    };
    const auto messages = [](std::string err, int status) {
        return json_run{rapidjson::Document(rapidjson::kArrayType), std::move(err), status};
    };
    const auto not_windows = [&](const std::string& name) {
        return messages("Fatal error: Not a Windows .EXE file -- \"" + name + "\".\n", 1);
    };
    const auto cut_note = [&](const std::string& name, const std::string& offset, const std::string& table) {
        return messages("nelist: " + name + " ends at offset " + offset + ", before the end of its " + table +
                            "; what follows reads zeros\n",
                        0);
    };
    std::vector<damaged_case> cases;
    cases.push_back({"bound.exe", messages("", 0), messages("", 0)});
    cases.push_back({"codeview-cut.exe", cut_note("codeview-cut.exe", "0xdc", "CodeView information"),
                     messages("", 0)});
    cases.push_back({"dos.exe", messages("nelist fail: not a segmented (new) executable\n", 1), not_windows("dos.exe")});
    cases.push_back({"entries-cut.dll", messages("", 0), messages("", 0)});
    cases.push_back({"font.dll", messages("", 0), messages("", 0)});
    cases.push_back({"linear.exe",
                     messages("nelist fail: LE -- a linear executable (Windows VxD); nelist lists segmented (NE) "
                              "files only\n",
                              2),
                     not_windows("linear.exe")});
    cases.push_back({"module-index-outside.exe", messages("", 0), messages("", 0)});
    cases.push_back({"not-an-exe.exe", messages("nelist fail: not an executable\n", 1), not_windows("not-an-exe.exe")});
    cases.push_back({"odd-names.dll", messages("", 0), messages("", 0)});
    cases.push_back({"records-cut.dll", cut_note("records-cut.dll", "0x10e", "relocation records"),
                     messages("Fatal error: Unexpected EOF \"records-cut.dll\".\n", 1)});
    cases.push_back({"resource-table-cut.dll", messages("nelist: the resource table ends inside a record\n", 0),
                     messages("", 0)});
    cases.push_back({"segment-table-cut.exe", cut_note("segment-table-cut.exe", "0xd0", "segment table"),
                     messages("Fatal error: Unexpected EOF \"segment-table-cut.exe\".\n", 1)});

    const std::vector<fixture> files = damaged_fixtures();
    ASSERT_EQ(files.size(), cases.size());
    io::memory_files memory = files_of(files);
    for (damaged_case& c : cases) {
        SCOPED_TRACE(c.name);
        direct_object(c.nelist.objects, memory, c.name, nelist_options());
        expect_same_run(run_nelist({"-JSON", c.name}, memory), c.nelist);
        direct_object(c.nepeek.objects, memory, c.name, nepeek_options());
        std::string warnings;
        for (const auto& w : member(c.nepeek.objects[0], "warnings").GetArray()) {
            warnings += "Warning: " + string_of(member(w, "message")) + "\n";
        }
        c.nepeek.err.insert(0, warnings);
        expect_same_run(run_nepeek({"-json", c.name}, memory), c.nepeek);
    }
}

// Names from the command line are bytes: in the object each byte is the
// code point of its value, on standard error it has the caret form.
TEST(NelistJson, FileNamesAsBytes) {
    io::memory_files memory;
    memory.add("caf\xE9\x01.dll", samples()[0].file);
    const json_run run = run_nelist({"-JSON", "caf\xE9\x01.dll", "\xFF\x1B.dll"}, memory);
    ASSERT_EQ(run.objects.Size(), 2u);
    EXPECT_EQ(string_of(member(run.objects[0], "file")), "caf\xC3\xA9\x01.dll");
    EXPECT_EQ(string_of(member(run.objects[1], "file")), "\xC3\xBF\x1B.dll");
    EXPECT_EQ(string_of(member(run.objects[1], "error")), "No such file or directory");
    EXPECT_EQ(run.err, "nelist fail: \xFF^[.dll: No such file or directory\n");
    EXPECT_EQ(run.status, 1);
}

}  // namespace
}  // namespace json_test
