// -extract DIR: whole runs that write the resources of a built library into
// a directory held in memory, or on the disk where the host's own rules are
// the behaviour (links, existing files, a DIR that is a file).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "io/output_directory.h"
#include "nepeek/run.h"
#include "tests/builder/resource_extract_builder.h"
#include "tests/support/run_result.h"

namespace {

using namespace nebuild;
using tool_test::run_result;
namespace fs = std::filesystem;

// Runs the tool once on `file`, which the input side holds in memory under the name test.dll, and
// gathers both streams and the exit status into one comparable value. `outputs` belongs to the
// caller, so what one run writes is still there for the checks and for a second run.
run_result run_with_outputs(std::vector<std::string> args, const bytes& file, io::output_files& outputs) {
    io::memory_files files;
    files.add("test.dll", file);
    // The first argument is the program's own name, as in argv; without it the tool would take the
    // first option for that name. `args` is a copy, so the caller's list is unchanged.
    args.insert(args.begin(), "nepeek");
    std::ostringstream out, err;
    std::istringstream in;
    run_result result;
    // The last argument answers every lookup with nothing, so no setting of the host can change a
    // result.
    result.status = nepeek::run_nepeek(args, {out, err, in}, files, outputs,
                                       [](const char*) -> std::optional<std::string> { return std::nullopt; });
    result.out = out.str();
    result.err = err.str();
    return result;
}

// nepeek -extract DIR test.dll, into `outputs`.
run_result extract(const bytes& file, io::output_files& outputs, const std::string& directory = "out") {
    return run_with_outputs({"-extract", directory, "test.dll"}, file, outputs);
}

// Builds the expected standard output, one line for each file in the order given: {"a.bin",
// "b.bin"} gives "out/a.bin\nout/b.bin\n". `directory` must bring its own slash.
std::string listed(const std::vector<std::string>& names, const std::string& directory = "out/") {
    std::string lines;
    for (const std::string& name : names) lines += directory + name + "\n";
    return lines;
}

// A directory that was never opened gives an empty list, just as an empty one does; tests that
// need the difference look at directories() themselves. The names come in the container's order,
// which callers compare with a sorted list.
std::vector<std::string> names_in(const io::memory_output_files& outputs, const std::string& directory = "out") {
    std::vector<std::string> names;
    auto found = outputs.directories().find(directory);
    if (found == outputs.directories().end()) return names;
    for (const auto& [name, data] : found->second) names.push_back(name);
    return names;
}

// Looks in "out" only. at() throws for a name that was not written, which fails the test instead
// of comparing with an empty file. The reference points into `outputs` and must not outlive it.
const bytes& file_in(const io::memory_output_files& outputs, const std::string& name) {
    return outputs.directories().at("out").at(name);
}

// Joins the images in order with nothing between them, as they lie in an icon or cursor file after
// its directory.
bytes concatenated(const std::vector<sample_image>& images) {
    bytes all;
    for (const sample_image& image : images) all.insert(all.end(), image.data.begin(), image.data.end());
    return all;
}

// `size` must not exceed the length of `b`, since resize would then add zeros. Cutting a
// 256-colour bitmap to 100 bytes ends it inside its palette, which takes 1024 bytes after a
// 40-byte header.
bytes cut(bytes b, std::size_t size) {
    b.resize(size);
    return b;
}

// `from` may equal the size, which gives an empty result, but must not pass it: the iterator would
// then lie beyond the end.
bytes tail(const bytes& b, std::size_t from) { return bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.end()); }

// The run is checked twice: its listing in the order of writing, then the directory's contents by
// name.
TEST(Extract, EveryKindOfResourceAsItsOwnFile) {
    const extract_sample sample = make_extract_sample();
    io::memory_output_files outputs;
    EXPECT_EQ(extract(extract_sample_dll(sample).build(), outputs), (run_result{listed(sample.file_names), "", 0}));

    // Images are written inside their groups only.
    std::vector<std::string> sorted = sample.file_names;
    // Sorted only after the listing was compared, because names_in follows the directory's order.
    // The lists must be equal, so a single image written as an extra file would fail here.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names_in(outputs), sorted);
    for (const auto& [name, data] : sample.raw_files) EXPECT_EQ(file_in(outputs, name), data) << name;

    // The directories and the bitmaps' file headers are read back field by
    // field by check_extracted.py; here, that the images follow them whole.
    const bytes& ico = file_in(outputs, "groupicon-1.ico");
    // An icon file starts with a 6-byte header and 16 bytes for each image; with two images the
    // data begins at byte 38.
    EXPECT_EQ(tail(ico, 6 + 2 * 16), concatenated(sample.icon_images));
    const bytes& cur = file_in(outputs, "groupcursor-n-ARROW.cur");
    EXPECT_EQ(tail(cur, 6 + 16), concatenated(sample.cursor_images));
    // The file header of a bitmap takes 14 bytes, and the resource follows it unchanged.
    EXPECT_EQ(tail(file_in(outputs, "bitmap-n-LOGO.bmp"), 14), sample.bitmaps[1].second);
}

// Each row pairs a resource's type and id with the one file name it must get, and all rows go
// through a single run, so two rows that led to the same name would also show.
TEST(Extract, NamesFromTheFileStayInsideTheDirectory) {
    struct row {
        resource_key type;
        resource_key id;
        std::string file_name;
    };
    // Far longer than a name may stay: 71 letters, '~' and eight hash digits make 80 characters
    // after the "rcdata-n-" prefix.
    const std::string long_name(200, 'L');
    // A byte outside letters, digits and '-' becomes '_' and two hexadecimal digits, so "../"
    // reads _2E_2E_2F. The "n-" marks an id that is a string, which keeps "7" and 7 apart. The
    // listing is compared in row order, so a new row must stand where the tool would report it.
    const std::vector<row> rows = {
        {ne::RT_RCDATA, "../../x", "rcdata-n-_2E_2E_2F_2E_2E_2Fx.bin"},
        {ne::RT_RCDATA, "/etc/passwd", "rcdata-n-_2Fetc_2Fpasswd.bin"},
        {ne::RT_RCDATA, "A/B\x01\x1B[2J", "rcdata-n-A_2FB_01_1B_5B2J.bin"},
        {ne::RT_RCDATA, "..", "rcdata-n-_2E_2E.bin"},
        // '_' is written as a byte too, so that no name reads as another's.
        {ne::RT_RCDATA, "_2E", "rcdata-n-_5F2E.bin"},
        {ne::RT_RCDATA, "7", "rcdata-n-7.bin"},
        {ne::RT_RCDATA, 7, "rcdata-7.bin"},
        {ne::RT_RCDATA, "a-b", "rcdata-n-a-b.bin"},
        // Cut, with a hash of the whole name.
        {ne::RT_RCDATA, long_name, "rcdata-n-" + std::string(71, 'L') + "~DC0E4145.bin"},
        {"MY/TYPE", "a-b", "t-MY_2FTYPE-n-a-b.bin"},
        // A type's '-' would end it.
        {"A-B", 1, "t-A_2DB-1.bin"},
        {200, 1, "type200-1.bin"},
    };
    ne_builder b;
    b.dll("HOSTILE").add_segment(code_segment(0x20));
    windows_resources table(0);
    // The contents are the same for each row because only the names matter here.
    for (const row& r : rows) table.add({r.type, r.id, bytes{1, 2, 3}});
    table.add_to(b);

    io::memory_output_files outputs;
    std::vector<std::string> expected;
    for (const row& r : rows) expected.push_back(r.file_name);
    EXPECT_EQ(extract(b.build(), outputs), (run_result{listed(expected), "", 0}));
    // The listing above needs the order of the rows, the directory check below the order of names,
    // so the sort has to stay between them.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(outputs), expected);
    // An id taken as a path would need a directory other than "out".
    EXPECT_EQ(outputs.directories().size(), 1u);
}

// An OS/2 table's type numbers mean other things (1 is a pointer, 2 a
// bitmap of the OS/2 format), so each type is written as its number and
// every resource as its bytes.
TEST(Extract, AnOs2TableAsRawBytes) {
    ne_builder b;
    b.dll("OS2DLL").exetyp(ne::NE_EXETYP_OS2).add_segment(code_segment(0x10));
    os2_resources r;
    r.add(1, 1, bytes{'p', 't', 'r'});
    // In a Windows table type 14 is a group of icons, and these three bytes would be too short for
    // its directory. Here they must come out whole.
    r.add(14, 7, bytes{'g', 'r', 'p'});
    r.add_to(b);
    io::memory_output_files outputs;
    EXPECT_EQ(extract(b.build(), outputs), (run_result{"out/type1-1.bin\nout/type14-7.bin\n", "", 0}));
    EXPECT_EQ(file_in(outputs, "type14-7.bin"), (bytes{'g', 'r', 'p'}));
}

// A directory of its own under the system's temporary one, removed after.
class ExtractOnDisk : public ::testing::Test {
protected:
    // The process id in the name keeps test programs that run at the same time out of each other's
    // files.
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("nepeek-extract-" + std::to_string(::getpid()));
        // A run that was killed may have left this directory behind, and its files would then be
        // refused as existing.
        fs::remove_all(base_);
        fs::create_directories(base_);
    }
    // Also runs after a failed expectation. remove_all deletes a link itself and not what it
    // points to.
    void TearDown() override { fs::remove_all(base_); }

    // Only the output touches the disk; the library is still read from memory. Note that the
    // arguments come in the opposite order to extract().
    run_result extract_to(const std::string& directory, const bytes& file) {
        return extract(file, io::disk_output_files(), directory);
    }

    // Lists everything below base_, directories included, so a file written beside the output
    // directory shows too. fs::relative resolves links and would list one under its target's path;
    // the test that uses this makes none.
    std::vector<std::string> tree() const {
        std::vector<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(base_)) {
            paths.push_back(fs::relative(entry.path(), base_).string());
        }
        // Directory iteration has no fixed order.
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // Follows links, and gives an empty string for a file that cannot be opened, so it proves
    // something only when compared with text that is not empty.
    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Set in SetUp and deleted with all it holds in TearDown; the disk tests build their paths
    // from it.
    fs::path base_;
};

// A library with two resources: "new" under the caller's id and "two" under id 2. The second shows
// whether a run goes on after trouble with the first, so `id` should not be 2 itself.
ne_builder one_rcdata(resource_key id) {
    ne_builder b;
    b.dll("ONE").add_segment(code_segment(0x20));
    windows_resources table(0);
    table.add({ne::RT_RCDATA, std::move(id), bytes{'n', 'e', 'w'}});
    table.add({ne::RT_RCDATA, 2, bytes{'t', 'w', 'o'}});
    table.add_to(b);
    return b;
}

TEST_F(ExtractOnDisk, OnlyTheLastComponentIsMadeAndNothingLeavesIt) {
    const std::string out = (base_ / "out").string();
    // Taken as a path, this id would climb out of base_ altogether. The directory `out` does not
    // exist yet and is made by the run.
    EXPECT_EQ(extract_to(out, one_rcdata("../../x").build()),
              (run_result{out + "/rcdata-n-_2E_2E_2F_2E_2E_2Fx.bin\n" + out + "/rcdata-2.bin\n", "", 0}));
    // Here '2' sorts before 'n', while the listing above keeps the order of the resource table.
    EXPECT_EQ(tree(), (std::vector<std::string>{"out", "out/rcdata-2.bin", "out/rcdata-n-_2E_2E_2F_2E_2E_2Fx.bin"}));
    EXPECT_EQ(contents(base_ / "out/rcdata-2.bin"), "two");

    // A directory that exists is written into; a missing parent is not made.
    const std::string deeper = (base_ / "missing/out").string();
    // Both "missing" and "missing/out" are absent. The run ends before any resource is written, so
    // there is one fatal error and no listing.
    EXPECT_EQ(extract_to(deeper, one_rcdata(1).build()),
              (run_result{"", "Fatal error: Cannot open directory -- File not found \"" + deeper + "\".\n", 1}));
    EXPECT_FALSE(fs::exists(base_ / "missing"));
}

// Both names the library needs are taken, one by a file and one by a link, so each way of
// overwriting is tried in a single run.
TEST_F(ExtractOnDisk, ExistingFilesAndLinksAreNeverWrittenThrough) {
    fs::create_directories(base_ / "out");
    // The temporary stream closes at the end of the statement, so the text is on the disk before
    // the tool runs.
    std::ofstream(base_ / "out/rcdata-1.bin") << "old";
    std::ofstream(base_ / "target") << "kept";
    // Opening this name for writing in the usual way would follow the link and replace the text of
    // `target`.
    fs::create_symlink(base_ / "target", base_ / "out/rcdata-2.bin");
    const std::string out = (base_ / "out").string();
    // A taken name costs only its own resource: the second is still tried after the first warning.
    // Nothing was written, so the listing is empty, and the status is 1.
    EXPECT_EQ(extract_to(out, one_rcdata(1).build()),
              (run_result{"",
                          "Warning: Cannot create file -- File exists \"" + out + "/rcdata-1.bin\".\n"
                          "Warning: Cannot create file -- File exists \"" + out + "/rcdata-2.bin\".\n",
                          1}));
    EXPECT_EQ(contents(base_ / "out/rcdata-1.bin"), "old");
    EXPECT_EQ(contents(base_ / "target"), "kept");
    // The link must also not have been replaced by a file of its own.
    EXPECT_TRUE(fs::is_symlink(base_ / "out/rcdata-2.bin"));
}

TEST_F(ExtractOnDisk, ADirectoryThatIsAFileIsRefused) {
    std::ofstream(base_ / "plain") << "file";
    const std::string plain = (base_ / "plain").string();
    EXPECT_EQ(extract_to(plain, one_rcdata(1).build()),
              (run_result{"", "Fatal error: Cannot open directory -- Not a directory \"" + plain + "\".\n", 1}));
    EXPECT_EQ(contents(base_ / "plain"), "file");
}

// Holds the directory in memory to the disk's rules and messages, so that tests using it stand for
// real runs.
TEST(Extract, TheSameRefusalsInMemory) {
    const bytes file = one_rcdata(1).build();
    io::memory_output_files outputs;
    outputs.add_non_directory("plain");
    EXPECT_EQ(extract(file, outputs, "plain"),
              (run_result{"", "Fatal error: Cannot open directory -- Not a directory \"plain\".\n", 1}));

    outputs.add_file("out", "rcdata-1.bin", {'o', 'l', 'd'});
    // The trailing slash must neither be doubled in the listing nor name another directory than
    // "out". Resource 2 is written although resource 1 was refused.
    EXPECT_EQ(extract(file, outputs, "out/"),
              (run_result{"out/rcdata-2.bin\n", "Warning: Cannot create file -- File exists \"out/rcdata-1.bin\".\n", 1}));
    EXPECT_EQ(file_in(outputs, "rcdata-1.bin"), (bytes{'o', 'l', 'd'}));
}

// A small library can name one image over and over: 4000 copies of 760 bytes would make a file of
// about 3 MB. The run must stop at a limit set by the size of the resources and leave a readable
// icon file.
TEST(Extract, AGroupNamingOneImageThousandsOfTimesIsBounded) {
    group_image image;
    image.id = 1;
    image.format = {32, 32, 1, 4};
    image_group group = icons({image});
    // 40 bytes of header, 16 colours of 4 bytes, 512 bytes of pixels and 128 of mask. The sums
    // below rest on this number, so the test ends here if it changes.
    ASSERT_EQ(group.images[0].second.size(), 744u);
    group_entry entry;
    entry.width = 32;
    entry.height = 32;
    entry.bit_count = 4;
    entry.id = 1;
    // Only the directory is replaced; the group still holds the single image, which all 4000
    // entries name by id 1.
    group.directory = icon_group(std::vector<group_entry>(4000, entry));
    ne_builder b;
    b.dll("REPEAT").add_segment(code_segment(0x20));
    windows_resources table(0);
    add_icon_group(table, 1, group);
    table.add_to(b);

    // The two resources' bytes, 744 + 6 + 4000 * 14, and 16 for each: the
    // 6-byte header and 74 entries of 16 + 744 bytes fit, the 75th does not.
    io::memory_output_files outputs;
    EXPECT_EQ(extract(b.build(), outputs),
              (run_result{"out/groupicon-1.ico\n",
                          "Warning: Extraction stopped -- the files would hold more than the 56782 bytes of the "
                          "resources \"out/groupicon-1.ico\".\n",
                          1}));
    const bytes& ico = file_in(outputs, "groupicon-1.ico");
    // 56246 bytes; one more entry would make 57006, past the limit of 56782.
    EXPECT_EQ(ico.size(), 6u + 74 * (16 + 744));
    // The count, stored low byte first, must be the 74 images written and not the 4000 asked for,
    // or a reader would look for entries that are not there.
    EXPECT_EQ(ico[4] | ico[5] << 8, 74);
    // Equal totals show that nothing was written beyond what the file holds.
    EXPECT_EQ(outputs.bytes_written(), ico.size());
}

// `add` puts one damaged resource into the table. `out` is the listing expected before the line of
// the intact resource, and `err` is the whole of standard error.
struct damaged_case {
    const char* name;
    std::function<void(windows_resources&)> add;
    std::string out;
    std::string err;
};

TEST(Extract, DamagedResourcesAreSkippedAndTheRunGoesOn) {
    // Small 16-colour images that differ only in their id, since the cases turn on which ids are
    // found.
    const auto image = [](std::uint16_t id) {
        group_image i;
        i.id = id;
        i.format = {16, 16, 1, 4};
        return i;
    };
    const std::vector<damaged_case> cases = {
        {"a group naming a missing image",
         [&](windows_resources& t) {
             image_group g = icons({image(1), image(9)});
             // Drops image 9 but leaves its directory entry, so the group names an image the table
             // lacks. Image 1 is enough for a file to be written.
             g.images.pop_back();
             add_icon_group(t, 1, g);
         },
         "out/groupicon-1.ico\n", "Warning: Image left out -- icon 9 is missing \"out/groupicon-1.ico\".\n"},
        {"a group whose every image is missing",
         [&](windows_resources& t) {
             image_group g = icons({image(9)});
             g.images.clear();
             add_icon_group(t, 1, g);
         },
         "", "Warning: Resource not written -- icon 9 is missing \"out/groupicon-1.ico\".\n"},
        {"a group directory cut inside an entry",
         [&](windows_resources& t) {
             image_group g = icons({image(1)});
             // Twelve bytes hold the 6-byte header and 6 of the first entry's 14.
             g.directory.resize(12);
             add_icon_group(t, 1, g);
         },
         "", "Warning: Resource not written -- its directory is cut short \"out/groupicon-1.ico\".\n"},
        {"a cursor image without its hotspot",
         [&](windows_resources& t) {
             image_group g = cursors({image(1)});
             // A cursor resource opens with a 4-byte hotspot, and three bytes cannot hold it.
             g.images[0].second.resize(3);
             add_cursor_group(t, 1, g);
         },
         "", "Warning: Resource not written -- cursor 1 has no hotspot \"out/groupcursor-1.cur\".\n"},
        {"a bitmap with a header size of 20",
         [](windows_resources& t) {
             bytes bitmap = bitmap_resource({8, 8, 1, 4});
             // The low byte of the header's size field, which comes first in the resource.
             bitmap[0] = 20;
             t.add({ne::RT_BITMAP, 1, bitmap});
         },
         "", "Warning: Resource not written -- its header is not a bitmap's \"out/bitmap-1.bmp\".\n"},
        {"a bitmap whose palette runs past its end",
         [](windows_resources& t) { t.add({ne::RT_BITMAP, 1, cut(bitmap_resource({8, 8, 1, 8}), 100)}); },
         "", "Warning: Resource not written -- its palette runs past its end \"out/bitmap-1.bmp\".\n"},
        {"a resource placed past the file's end",
         [](windows_resources& t) {
             resource r{ne::RT_RCDATA, 1, bytes{1, 2}};
             // The table then points to byte 61440, which a library this small does not reach.
             r.stored_offset = 0xF000;
             t.add(r);
         },
         "", "Warning: Resource not written -- it lies past the end of the file \"out/rcdata-1.bin\".\n"},
    };
    for (const damaged_case& c : cases) {
        SCOPED_TRACE(c.name);
        ne_builder b;
        b.dll("DAMAGED").add_segment(code_segment(0x20));
        windows_resources table(0);
        c.add(table);
        // The resource after the damaged one is still written.
        table.add({ne::RT_RCDATA, 2, bytes{'o', 'k'}});
        table.add_to(b);
        // New for each case: with a shared directory the second case would find rcdata-2.bin
        // already there and be refused.
        io::memory_output_files outputs;
        // The status is 1 in every case, even where all the files were written and only an image
        // was left out.
        EXPECT_EQ(extract(b.build(), outputs), (run_result{c.out + "out/rcdata-2.bin\n", c.err, 1}));
    }
}

TEST(Extract, TakesNoOtherOutputAndWritesMessagesToStandardError) {
    io::memory_output_files outputs;
    const bytes file = one_rcdata(1).build();
    // A run without arguments prints the usage text, which then serves as the expected answer for
    // the refused combinations, so the wording is not repeated here.
    const run_result usage = run_with_outputs({}, file, outputs);
    ASSERT_EQ(usage.status, 1);
    // -json sends every message to standard error.
    const run_result json_usage{"", usage.out, 1};
    // Each option is tried before and after -extract, because a check made while reading the
    // arguments could depend on their order.
    for (const char* other : {"-resources", "-impmake", "-json"}) {
        SCOPED_TRACE(other);
        const run_result expected = std::string(other) == "-json" ? json_usage : usage;
        EXPECT_EQ(run_with_outputs({other, "-extract", "out", "test.dll"}, file, outputs), expected);
        EXPECT_EQ(run_with_outputs({"-extract", "out", other, "test.dll"}, file, outputs), expected);
    }
    // The combinations must be refused before the output directory is opened.
    EXPECT_TRUE(outputs.directories().empty());

    // An empty DIR is reported on standard output; the two failures of the input below go to
    // standard error.
    EXPECT_EQ(run_with_outputs({"-extract", "", "test.dll"}, file, outputs),
              (run_result{"Fatal error: No directory was given to extract into.\n", "", 1}));
    EXPECT_EQ(run_with_outputs({"-extract", "out", "missing.dll"}, file, outputs),
              (run_result{"", "Fatal error: Cannot open .EXE file -- File not found \"missing.dll\".\n", 1}));
    // Sixty-four zero bytes have no MZ signature. Like the missing file, they must be found out
    // before the directory is made.
    EXPECT_EQ(extract(bytes(64, 0), outputs),
              (run_result{"", "Fatal error: Not a Windows .EXE file -- \"test.dll\".\n", 1}));
    EXPECT_TRUE(outputs.directories().empty());
}

}  // namespace
