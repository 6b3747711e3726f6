// Where each rule places the new header behind a DOS header, and how it
// says it found it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "io/input_file.h"
#include "neformat/new_header.h"
#include "neformat/signatures.h"
#include "tests/builder/ne_builder.h"

namespace {

using namespace nebuild;
using ne::found_by;

// A DOS header of 64 bytes with these fields, and `words` placed after it:
// the signatures a rule may find.
struct dos_file {
    // The cases fill these fields by position, as lfarlc, cp, cblp, lfanew, words, so a new or
    // moved field changes the meaning of every case below.
    std::uint16_t lfarlc = 0;
    std::uint16_t cp = 0;
    std::uint16_t cblp = 0;
    std::uint32_t lfanew = 0;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> words;

    bytes build() const {
        bytes file(64, 0);
        set_u16(file, 0x00, ne::MZ_SIGNATURE);
        set_u16(file, 0x02, cblp);
        set_u16(file, 0x04, cp);
        set_u16(file, 0x18, lfarlc);
        set_u32(file, 0x3C, lfanew);
        // The words go in after the header's fields and may overlap them. Word 0x4E00 at 0x3F puts
        // 0 into the last byte of e_lfanew, which was 0 already, and 'N' at 0x40, giving a file of
        // 65 bytes that ends after half a signature.
        for (auto [at, word] : words) {
            // Grows the file just far enough for the word, with zeros in any gap: a word at 0x200
            // makes it 0x202 bytes long. The file is never shortened, so the order of the words
            // does not matter for its size.
            if (file.size() < at + 2) file.resize(at + 2, 0);
            set_u16(file, at, word);
        }
        return file;
    }
};

struct placed {
    found_by how;
    std::uint32_t offset;

    // Compares how the header was found as well as where, so the right offset reached by the wrong
    // path still fails.
    bool operator==(const placed&) const = default;
};

// GoogleTest finds this through the namespace of placed and uses it in failure messages, in place
// of a dump of the object's bytes.
void PrintTo(const placed& p, std::ostream* os) {
    *os << "found_by " << static_cast<int>(p.how) << " at 0x" << std::hex << p.offset;
}

placed locate(const bytes& file, ne::new_header_rule rule) {
    io::memory_files files;
    files.add("f", file);
    const std::unique_ptr<io::input_file> opened = files.open_read("f");
    ne::file_reader reader(*opened);
    const ne::new_header_location where = ne::locate_new_header(reader, rule);
    // The offset of a location that was not found is replaced by 0, so that such a result compares
    // equal to NONE whatever the field held.
    return {where.how, where.found() ? where.offset : 0};
}

constexpr placed NONE{found_by::none, 0};

// nelist's rule (relocation mark), nepeek's (DOS image size) and the one of
// -LFANEW and -lfanew, on one file each.
struct rule_case {
    std::string what;
    dos_file file;
    // With e_lfarlc at 0x40 the mark decides. Below that, e_lfanew is still taken as unmarked if
    // it is at least 0x40 and one of the five signatures of the first loop stands there; otherwise
    // the result is NONE.
    placed relocation_mark;
    // A relocation mark comes first here too. Next comes an NE signature at the end of the DOS
    // image, then one at e_lfanew; failing all of these, the end of the image is reported.
    placed dos_image_size;
    // Takes e_lfanew as it stands, even when it is 0, inside the DOS header or past the end of the
    // file.
    placed trust_lfanew;
};

TEST(NewHeader, EachRuleOnDosHeadersOfEveryKind) {
    std::vector<rule_case> cases;
    // As today's toolchains write them: e_lfarlc and e_cp 0, the DOS image
    // of no bytes, a new header at e_lfanew.
    for (std::uint16_t word : {ne::NE_SIGNATURE, ne::LE_SIGNATURE, ne::LX_SIGNATURE, ne::W3_SIGNATURE,
                               ne::PE_SIGNATURE}) {
        // The variable hides the namespace of the same name only where ne stands alone. Before a
        // :: the compiler looks for namespaces and types, so ne::NE_SIGNATURE still works here and
        // in the lines below.
        const bool ne = word == ne::NE_SIGNATURE;
        cases.push_back({"e_lfarlc 0 and " + ne::signature_letters(word) + " at e_lfanew",
                         {0, 0, 0, 0x80, {{0x80, word}}},
                         {found_by::unmarked_lfanew, 0x80},
                         ne ? placed{found_by::unmarked_lfanew, 0x80} : placed{found_by::dos_image_size, 0},
                         {found_by::lfanew, 0x80}});
    }
    // One page with no bytes in the last one gives an image of 512 bytes, so e_cp 1 and e_cblp 0
    // put its end at 0x200; with e_cblp 0x80 it ends at 0x80. The 0x4E45 of the unknown bytes is
    // NE with its letters swapped.
    const std::vector<rule_case> others = {
        {"e_lfarlc 0x40 marks e_lfanew", {0x40, 1, 0x90, 0x80, {{0x80, ne::LE_SIGNATURE}}},
         {found_by::relocation_mark, 0x80}, {found_by::relocation_mark, 0x80}, {found_by::lfanew, 0x80}},
        {"e_lfarlc 0x3F, an extender's signature at e_lfanew", {0x3F, 0, 0, 0x80, {{0x80, ne::P2_SIGNATURE}}},
         NONE, {found_by::dos_image_size, 0}, {found_by::lfanew, 0x80}},
        {"e_lfanew below 0x40, inside the DOS header", {0, 0, 0, 0x20, {{0x20, ne::NE_SIGNATURE}}},
         NONE, {found_by::dos_image_size, 0}, {found_by::lfanew, 0x20}},
        {"e_lfanew past the end", {0, 0, 0, 0x1000, {}}, NONE, {found_by::dos_image_size, 0},
         {found_by::lfanew, 0x1000}},
        {"half a signature at the end of the file", {0, 0, 0, 0x40, {{0x3F, 0x4E00}}}, NONE,
         {found_by::dos_image_size, 0}, {found_by::lfanew, 0x40}},
        {"unknown bytes at e_lfanew", {0, 0, 0, 0x80, {{0x80, 0x4E45}}}, NONE, {found_by::dos_image_size, 0},
         {found_by::lfanew, 0x80}},
        // The DOS image size keeps its place when it finds an NE header.
        {"NE after the DOS image and at e_lfanew", {0x1E, 1, 0, 0x80, {{0x80, ne::NE_SIGNATURE}, {0x200, ne::NE_SIGNATURE}}},
         {found_by::unmarked_lfanew, 0x80}, {found_by::dos_image_size, 0x200}, {found_by::lfanew, 0x80}},
        {"NE after the DOS image, LE at e_lfanew", {0x1E, 1, 0, 0x80, {{0x80, ne::LE_SIGNATURE}, {0x200, ne::NE_SIGNATURE}}},
         {found_by::unmarked_lfanew, 0x80}, {found_by::dos_image_size, 0x200}, {found_by::lfanew, 0x80}},
        {"LE after the DOS image, NE at e_lfanew", {0x1E, 1, 0, 0x80, {{0x80, ne::NE_SIGNATURE}, {0x200, ne::LE_SIGNATURE}}},
         {found_by::unmarked_lfanew, 0x80}, {found_by::unmarked_lfanew, 0x80}, {found_by::lfanew, 0x80}},
        {"the DOS image ends at e_lfanew", {0x1E, 1, 0x80, 0x80, {{0x80, ne::NE_SIGNATURE}}},
         {found_by::unmarked_lfanew, 0x80}, {found_by::dos_image_size, 0x80}, {found_by::lfanew, 0x80}},
        {"e_lfanew at the DOS header", {0, 0, 0, 0, {}}, NONE, {found_by::dos_image_size, 0}, {found_by::lfanew, 0}},
    };
    cases.insert(cases.end(), others.begin(), others.end());

    for (const rule_case& c : cases) {
        SCOPED_TRACE(c.what);
        const bytes file = c.file.build();
        EXPECT_EQ(locate(file, ne::new_header_rule::relocation_mark), c.relocation_mark);
        EXPECT_EQ(locate(file, ne::new_header_rule::dos_image_size), c.dos_image_size);
        EXPECT_EQ(locate(file, ne::new_header_rule::trust_lfanew), c.trust_lfanew);
        // This rule gives offset 0 for every case, although an MZ signature stands there.
        EXPECT_EQ(locate(file, ne::new_header_rule::at_offset_zero), (placed{found_by::offset_zero, 0}));
    }
}

TEST(NewHeader, NoRuleButOffsetZeroPlacesAHeaderInAFileWithoutDosHeader) {
    bytes bare;
    put_u16(bare, ne::NE_SIGNATURE);
    bare.resize(0x100, 0);
    // Everything but the MZ signature is in place: e_lfanew points to 0x80 and an NE signature
    // waits there. A rule that skipped the check for MZ would find it and not return NONE.
    set_u32(bare, 0x3C, 0x80);
    set_u16(bare, 0x80, ne::NE_SIGNATURE);
    for (ne::new_header_rule rule : {ne::new_header_rule::relocation_mark, ne::new_header_rule::dos_image_size,
                                     ne::new_header_rule::trust_lfanew}) {
        EXPECT_EQ(locate(bare, rule), NONE);
    }
}

}  // namespace
