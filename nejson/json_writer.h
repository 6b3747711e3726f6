// RapidJSON's Writer with two more ways to write a value, each going to the
// output as one block: this library's own keys and words, which are plain
// ASCII, and values already in JSON form. The Writer's String checks every
// character for an escape and its RawValue copies a character at a time,
// and these are most of what a large object holds.
#pragma once

#include <string_view>

#include <rapidjson/writer.h>

#include "nejson/output_buffer.h"

namespace nejson {

class json_writer : public rapidjson::Writer<output_buffer> {
public:
    explicit json_writer(output_buffer& out) : Writer(out) {}

    // A key or a string value. Text that needs an escape after all takes
    // the Writer's own way.
    bool plain(std::string_view text) {
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') {
                return String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
            }
        }
        Prefix(rapidjson::kStringType);
        os_->Put('"');
        os_->write(text);
        os_->Put('"');
        return EndValue(true);
    }

    // A value already in JSON form, of `type`, copied whole; the Writer's
    // RawValue copies it a character at a time.
    bool raw(std::string_view json, rapidjson::Type type) {
        Prefix(type);
        os_->write(json);
        return EndValue(true);
    }
};

}  // namespace nejson
