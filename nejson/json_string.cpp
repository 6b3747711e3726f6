#include "nejson/json_string.h"

namespace nejson {

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

// The escape JSON gives a byte below 0x20, a quote or a backslash; null for
// a byte written as itself.
const char* short_escape(unsigned char c) {
    switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: return nullptr;
    }
}

}  // namespace

void append_json_string(std::string& out, std::string_view bytes) {
    out.push_back('"');
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            // U+0080..U+00FF in UTF-8: 110000xx 10xxxxxx.
            out.push_back(static_cast<char>(0xC0 | c >> 6));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (const char* escape = short_escape(c)) {
            out.append(escape);
        } else if (c < 0x20 || c == 0x7F) {
            // DEL too: a control character, kept visible as an escape.
            out.append("\\u00");
            out.push_back(HEX_DIGITS[c >> 4]);
            out.push_back(HEX_DIGITS[c & 0xF]);
        } else {
            out.push_back(ch);
        }
    }
    out.push_back('"');
}

bool bytes_from_code_points(std::string_view utf8, std::string& bytes) {
    bytes.clear();
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            bytes.push_back(static_cast<char>(c));
            continue;
        }
        // Only the two-byte forms of U+0080..U+00FF are written.
        if ((c & 0xFE) != 0xC2 || i + 1 >= utf8.size()) return false;
        const auto next = static_cast<unsigned char>(utf8[++i]);
        if ((next & 0xC0) != 0x80) return false;
        bytes.push_back(static_cast<char>((c & 0x03) << 6 | (next & 0x3F)));
    }
    return true;
}

}  // namespace nejson
