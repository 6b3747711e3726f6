/*
 * Checks JSON output line by line and reports the first problem as a fixed string, comparing the
 * number of objects with the number of files only once every line has passed.
 */
#include "fuzz/json_lines.h"

#include <array>

#include <rapidjson/document.h>

namespace ne_fuzz {

namespace {

// Present unless the object has "error".
constexpr std::array<const char*, 14> UNLESS_REFUSED = {
    "size",    "type",      "new_header",        "header",      "module",  "description",  "entries",
    "segments", "module_references", "relocations", "imports", "resources", "version_info", "warnings"};

const char* object_problem(std::string_view line) {
    rapidjson::Document object;
    // The length is passed because the line is a slice of a larger text with no NUL at its end.
    // Without the flag RapidJSON would let malformed UTF-8 through. An empty line or a second
    // object on the line is a parse error.
    object.Parse<rapidjson::kParseValidateEncodingFlag>(line.data(), line.size());
    if (object.HasParseError()) return "an output line is not JSON";
    if (!object.IsObject()) return "an output line is not a JSON object";
    // HasMember comes first because operator[] asserts on a missing key.
    if (!object.HasMember("file") || !object["file"].IsString()) return "an object without \"file\"";
    if (object.HasMember("error")) {
        return object["error"].IsString() ? nullptr : "\"error\" is not a string";
    }
    for (const char* key : UNLESS_REFUSED) {
        if (!object.HasMember(key)) return "an object without \"error\" lacks one of its keys";
    }
    if (!object["warnings"].IsArray()) return "\"warnings\" is not an array";
    return nullptr;
}

}  // namespace

const char* json_lines_problem(std::string_view text, std::size_t files) {
    std::size_t objects = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return "standard output ends inside a line";
        if (const char* problem = object_problem(text.substr(0, end))) return problem;
        ++objects;
        text.remove_prefix(end + 1);
    }
    // Empty text is right only for 0 files.
    return objects == files ? nullptr : "not one object per file";
}

}  // namespace ne_fuzz
