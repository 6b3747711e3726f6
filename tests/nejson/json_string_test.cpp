/*
 * Checks the JSON string form in which each byte stands for the code point of the same value.
 * Fixed examples pin the exact text that append_json_string writes; a round trip through RapidJSON
 * and bytes_from_code_points shows that no byte value is lost. The last test covers input that the
 * way back must refuse.
 */
#include "nejson/json_string.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

namespace {

// Parses `json` with a real parser and gives back the bytes it holds.
std::string parsed_bytes(const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    EXPECT_FALSE(document.HasParseError()) << json;
    EXPECT_TRUE(document.IsString()) << json;
    std::string bytes;
    // The explicit length keeps zero bytes, at which a C string would end.
    EXPECT_TRUE(nejson::bytes_from_code_points(
        std::string_view(document.GetString(), document.GetStringLength()), bytes));
    return bytes;
}

TEST(JsonString, WritesEachByteAsTheCodePointOfItsValue) {
    struct example {
        std::string bytes;
        std::string json;
    };
    const example examples[] = {
        {"KERNEL", "\"KERNEL\""},
        {"", "\"\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {std::string("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\\u007f\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {"\x80\xA9\xFF", "\"\xC2\x80\xC2\xA9\xC3\xBF\""},
        {"/", "\"/\""},
    };
    for (const example& e : examples) {
        std::string json;
        nejson::append_json_string(json, e.bytes);
        EXPECT_EQ(json, e.json);
    }
}

TEST(JsonString, EveryByteComesBackThroughAParser) {
    std::string all;
    // An int counter, since an 8-bit one would never reach 256.
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    std::string json;
    nejson::append_json_string(json, all);
    EXPECT_EQ(parsed_bytes(json), all);
}

TEST(JsonString, CodePointsPastTheBytesAreNoBytes) {
    std::string bytes;
    EXPECT_FALSE(nejson::bytes_from_code_points("\xE2\x82\xAC", bytes));  // U+20AC
    EXPECT_FALSE(nejson::bytes_from_code_points("\xC3", bytes));          // cut short
    EXPECT_FALSE(nejson::bytes_from_code_points("\xC1\xBF", bytes));      // overlong
    EXPECT_TRUE(nejson::bytes_from_code_points("A\xC3\xA9", bytes));
    // Nothing from the refused calls above remains in the result.
    EXPECT_EQ(bytes, "A\xE9");
}

}  // namespace
