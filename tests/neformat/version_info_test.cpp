// Decoding version resources: the fixed information, the strings of every
// language, and trees whose lengths lie.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "neformat/version_info.h"
#include "tests/builder/resource_builder.h"

namespace {

using namespace nebuild;

// The decoded strings as "language key=value" lines.
std::vector<std::string> strings_of(const ne::version_info& info) {
    // A language adds its own line even when it holds no strings, so the damage cases can tell a
    // language that lost its strings from one that was dropped. The two leading spaces mark the
    // strings.
    std::vector<std::string> lines;
    for (const auto& language : info.languages) {
        lines.push_back(std::string(language.key.chars()));
        for (const auto& s : language.strings) {
            lines.push_back("  " + std::string(s.key.chars()) + "=" + std::string(s.value.chars()));
        }
    }
    return lines;
}

version_description two_languages() {
    version_description described;
    described.file_version = {3, 10, 0, 103};
    // The 0xFFFF checks that a version part is read as an unsigned word.
    described.product_version = {3, 10, 0xFFFF, 0};
    // Two languages of different lengths let a test damage one and see whether the other survives.
    // The empty "Comments" value must still give a line, ending in "=".
    described.languages = {
        {"040904E4", {{"CompanyName", "Example Software"}, {"FileVersion", "3.10"}, {"Comments", ""}}},
        {"040704E4", {{"CompanyName", "Beispiel"}}},
    };
    return described;
}

const std::vector<std::string> TWO_LANGUAGES = {
    "040904E4", "  CompanyName=Example Software", "  FileVersion=3.10", "  Comments=",
    "040704E4", "  CompanyName=Beispiel",
};

TEST(VersionInfo, FixedInformationAndEveryLanguageInEitherOrder) {
    for (bool var_first : {false, true}) {
        SCOPED_TRACE(var_first);
        version_description described = two_languages();
        // Swaps the order of the root's two children. The decoder has to find StringFileInfo by
        // its key and step over the other block by its length.
        described.var_file_info_first = var_first;
        bytes resource = version_resource(described);
        auto info = ne::decode_version_info(resource);
        ASSERT_TRUE(info);
        EXPECT_TRUE(info->has_fixed_info);
        EXPECT_EQ(info->file_version, (std::array<std::uint16_t, 4>{3, 10, 0, 103}));
        EXPECT_EQ(info->product_version, (std::array<std::uint16_t, 4>{3, 10, 0xFFFF, 0}));
        EXPECT_FALSE(info->damaged);
        EXPECT_EQ(strings_of(*info), TWO_LANGUAGES);
    }
}

TEST(VersionInfo, FixedFlagsSystemTypeAndSubtype) {
    version_description described = two_languages();
    // The flags 0x07 include bit 0x04, which the mask 0x0B does not cover. Decoding keeps both
    // numbers as stored; the mask is applied when version_file_flags_words turns them into words.
    described.file_flags_mask = 0x0B;
    described.file_flags = 0x07;
    described.file_os = 0x00040004;
    described.file_type = 3;
    described.file_subtype = 4;
    // The encoded resource is a temporary that ends with this statement, so the checks below read
    // just the numbers copied into info.
    auto info = ne::decode_version_info(version_resource(described));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->file_flags_mask, 0x0Bu);
    EXPECT_EQ(info->file_flags, 0x07u);
    EXPECT_EQ(info->file_os, 0x00040004u);
    EXPECT_EQ(info->file_type, 3u);
    EXPECT_EQ(info->file_subtype, 4u);
}

TEST(VersionInfo, FixedFieldsInWords) {
    // Only the flags the mask marks valid are named; bits no word names stay in hexadecimal.
    EXPECT_EQ(ne::version_file_flags_words(0x03, 0x3F), "DEBUG, PRERELEASE");
    EXPECT_EQ(ne::version_file_flags_words(0x3F, 0x3F),
              "DEBUG, PRERELEASE, PATCHED, PRIVATEBUILD, INFOINFERRED, SPECIALBUILD");
    // 0x07 & 0x0B = 0x03, so PATCHED is dropped although its bit is set.
    EXPECT_EQ(ne::version_file_flags_words(0x07, 0x0B), "DEBUG, PRERELEASE");
    // A mask of 0 marks no flag as valid, which gives "None" and not an empty text.
    EXPECT_EQ(ne::version_file_flags_words(0x3F, 0), "None");
    EXPECT_EQ(ne::version_file_flags_words(0x101, 0xFFFFFFFF), "DEBUG, 0x00000100");

    struct os_case {
        std::uint32_t os;
        const char* words;
    };
    // The two halves are put into words separately, the high word as the system and the low word
    // as what runs on it. A zero half is left out unless both are zero, which gives "Unknown". A
    // half without a name stays in hexadecimal at its place in the whole value, so 0x00070001
    // gives "0x00070000, Windows 16-bit".
    for (const os_case& c : std::vector<os_case>{{0x00000000, "Unknown"},
                                                 {0x00010000, "DOS"},
                                                 {0x00010001, "DOS, Windows 16-bit"},
                                                 {0x00020002, "OS/2 16-bit, Presentation Manager 16-bit"},
                                                 {0x00030003, "OS/2 32-bit, Presentation Manager 32-bit"},
                                                 {0x00040004, "Windows NT, Windows 32-bit"},
                                                 {0x00050000, "Windows CE"},
                                                 {0x00000001, "Windows 16-bit"},
                                                 {0x00070001, "0x00070000, Windows 16-bit"},
                                                 {0x00010009, "DOS, 0x00000009"}}) {
        EXPECT_EQ(ne::version_os_words(c.os), c.words) << std::hex << c.os;
    }

    struct type_case {
        std::uint32_t type;
        std::uint32_t subtype;
        const char* type_word;
        // None where the type has no subtypes to name, which differs from the text "Unknown" for
        // subtype 0 of a driver.
        std::optional<std::string> subtype_word;
    };
    // A subtype is put into words for DRV, FONT and VXD; for DLL even a stored 5 gives none. An
    // unnamed driver subtype is written with eight digits, while a VXD's number has four.
    for (const type_case& c : std::vector<type_case>{{0, 0, "Unknown", std::nullopt},
                                                     {1, 0, "APP", std::nullopt},
                                                     {2, 5, "DLL", std::nullopt},
                                                     {3, 1, "DRV", "DRV_PRINTER"},
                                                     {3, 4, "DRV", "DRV_DISPLAY"},
                                                     {3, 12, "DRV", "DRV_VERSIONED_PRINTER"},
                                                     {3, 0, "DRV", "Unknown"},
                                                     {3, 13, "DRV", "0x0000000D"},
                                                     {4, 1, "FONT", "FONT_RASTER"},
                                                     {4, 3, "FONT", "FONT_TRUETYPE"},
                                                     {5, 0x000A, "VXD", "0x000A"},
                                                     {6, 0, "0x00000006", std::nullopt},
                                                     {7, 0, "STATIC_LIB", std::nullopt}}) {
        EXPECT_EQ(ne::version_file_type_word(c.type), c.type_word) << c.type;
        EXPECT_EQ(ne::version_file_subtype_word(c.type, c.subtype), c.subtype_word) << c.type << " " << c.subtype;
    }
}

// Padding counts from the resource's start, so where the bytes lie in the
// file (here: a view that starts at an odd address) changes nothing.
TEST(VersionInfo, PaddingCountsFromTheResourceStart) {
    bytes resource = version_resource(two_languages());
    // Three filler bytes put the resource at offset 3 of the vector. Padding worked out from the
    // vector's start would then be off, while the view that tail(3) gives counts from 0 again. The
    // filler is not zero, so it cannot pass for padding.
    bytes shifted(3, 0xEE);
    shifted.insert(shifted.end(), resource.begin(), resource.end());
    auto info = ne::decode_version_info(ne::byte_view(shifted).tail(3));
    ASSERT_TRUE(info);
    EXPECT_EQ(strings_of(*info), TWO_LANGUAGES);
}

TEST(VersionInfo, NotAVersionResource) {
    version_block_description other = version_tree(two_languages());
    // One letter short of the real root key, so the key has to match in full.
    other.key = "VS_VERSION_INF";
    EXPECT_FALSE(ne::decode_version_info(encode_version_block(other)));
    EXPECT_FALSE(ne::decode_version_info(bytes{}));
    // A length word of 16 with nothing behind it: the header itself is cut.
    EXPECT_FALSE(ne::decode_version_info(bytes{0x10, 0x00}));
    // A root without its NUL.
    version_block_description no_nul = version_tree(two_languages());
    // The value and the children go too, because a zero byte in them could be taken for the end of
    // the key.
    no_nul.key_without_nul = true;
    no_nul.value.clear();
    no_nul.children.clear();
    EXPECT_FALSE(ne::decode_version_info(encode_version_block(no_nul)));
}

TEST(VersionInfo, FixedInformationMissingOrWithoutSignature) {
    version_block_description short_value = version_tree(two_languages());
    // One byte short of the 52 that the fixed information takes. The root's header and key fill 4
    // + 16 = 20 bytes, so the value ends at 71 and is padded to 72. The children thus start where
    // they did before and are still read.
    short_value.value.resize(51);
    const bytes short_bytes = encode_version_block(short_value);
    auto info = ne::decode_version_info(short_bytes);
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->has_fixed_info);
    EXPECT_EQ(strings_of(*info), TWO_LANGUAGES);

    version_block_description unsigned_value = version_tree(two_languages());
    // Changes one byte of the signature at the start of the value. The length is still right, so
    // the signature alone makes the decoder refuse the fixed information.
    unsigned_value.value[0] = 0xBE;
    const bytes unsigned_bytes = encode_version_block(unsigned_value);
    info = ne::decode_version_info(unsigned_bytes);
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->has_fixed_info);
}

// Each case breaks one block of the tree; the walk keeps what lies before
// the broken block and marks the information damaged.
TEST(VersionInfo, LyingLengthsEndTheWalk) {
    struct damage_case {
        std::string name;
        // Works on the description before it is encoded, so a case changes a stored length or a
        // key, not encoded bytes at fixed offsets.
        std::function<void(version_block_description&)> damage;
        std::vector<std::string> kept;
    };
    // Relies on StringFileInfo being the root's first child, the order that two_languages() leaves
    // in place. The cases hold this lambda by reference, so it must outlive them.
    auto string_file_info = [](version_block_description& root) -> version_block_description& { return root.children[0]; };
    // A broken block ends the walk of its own list, not of the lists around it. FileVersion with
    // length 0x400 takes "Comments" down with it, but the first language's own length is still
    // right, so the second language is found. A language with a bad length is dropped together
    // with its key, and a bad StringFileInfo leaves no strings at all. A length of 0 must end the
    // walk too, since stepping on by 0 would never advance.
    const std::vector<damage_case> cases = {
        {"a string longer than its language",
         [&](version_block_description& root) { string_file_info(root).children[0].children[1].total_length = 0x400; },
         {"040904E4", "  CompanyName=Example Software", "040704E4", "  CompanyName=Beispiel"}},
        {"a string's value past its block",
         [&](version_block_description& root) { string_file_info(root).children[0].children[0].value_length = 0x80; },
         {"040904E4", "040704E4", "  CompanyName=Beispiel"}},
        {"a string shorter than its header",
         [&](version_block_description& root) { string_file_info(root).children[1].children[0].total_length = 3; },
         {"040904E4", "  CompanyName=Example Software", "  FileVersion=3.10", "  Comments=", "040704E4"}},
        {"a string of length 0",
         [&](version_block_description& root) { string_file_info(root).children[1].children[0].total_length = 0; },
         {"040904E4", "  CompanyName=Example Software", "  FileVersion=3.10", "  Comments=", "040704E4"}},
        {"a key without its NUL",
         [&](version_block_description& root) {
             auto& s = string_file_info(root).children[1].children[0];
             s.key_without_nul = true;
             // Cleared so that the value offers no zero byte that could end the key.
             s.value.clear();
         },
         {"040904E4", "  CompanyName=Example Software", "  FileVersion=3.10", "  Comments=", "040704E4"}},
        {"a language longer than StringFileInfo",
         [&](version_block_description& root) { string_file_info(root).children[1].total_length = 0x7000; },
         {"040904E4", "  CompanyName=Example Software", "  FileVersion=3.10", "  Comments="}},
        {"StringFileInfo longer than the root",
         [&](version_block_description& root) { string_file_info(root).total_length = 0xFFFF; },
         {}},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that one damage does not carry over into the next.
        version_block_description root = version_tree(two_languages());
        c.damage(root);
        const bytes encoded = encode_version_block(root);
        auto info = ne::decode_version_info(encoded);
        ASSERT_TRUE(info);
        EXPECT_TRUE(info->damaged);
        // The fixed information is the root's value and lies before its children, so damage
        // further down does not touch it.
        EXPECT_TRUE(info->has_fixed_info);
        EXPECT_EQ(strings_of(*info), c.kept);
    }
}

// A string's text ends at its NUL, and one whose value holds no NUL keeps all
// its bytes; a block's trailing padding may be left out of its length.
TEST(VersionInfo, ValuesAndPadding) {
    version_block_description root = version_tree(two_languages());
    auto& strings = root.children[0].children[0].children;
    // The text stops at the first NUL, which gives "AB"; the "C" behind it is dropped without
    // counting as damage.
    strings[0].value = {'A', 'B', 0, 'C', 0};
    strings[1].value = {'x', 'y', 'z'};
    const bytes encoded = encode_version_block(root);
    auto info = ne::decode_version_info(encoded);
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->damaged);
    EXPECT_EQ(strings_of(*info)[1], "  CompanyName=AB");
    EXPECT_EQ(strings_of(*info)[2], "  FileVersion=xyz");

    // A block that holds only its key may end before the key's padding.
    version_block_description bare;
    bare.key = "StringFileInfo";  // 4 + 15 bytes: the value would start at 20
    bare.total_length = 19;
    const bytes bare_bytes = encode_version_block(bare);
    // The limit equals the block's length of 19, while the value would start at 20. The reader
    // must return an empty value that stays within the block instead of refusing it or reading
    // past the limit.
    auto block = ne::read_version_block(bare_bytes, 0, 19);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->key.chars(), "StringFileInfo");
    EXPECT_EQ(block->value.size(), 0u);
    EXPECT_EQ(block->end, 19u);
}

}  // namespace
