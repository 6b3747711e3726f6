// What every part of the object shares while one file's object is written:
// the JSON writer over the tool's output, the image, the options, and the
// warnings and error gathered for the result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <rapidjson/writer.h>

#include "neformat/image.h"
#include "nejson/file_object.h"
#include "nejson/json_string.h"
#include "nejson/json_writer.h"
#include "nejson/output_buffer.h"

namespace nejson {

// Ends the object early: the file is refused, with object_result::error set.
struct file_refused {};

class object_writer {
public:
    object_writer(std::ostream& out, std::string_view file_name, const object_options& options)
        : buffer_(out), json_(buffer_), file_name_(file_name), options_(options) {}

    json_writer& json() { return json_; }
    const object_options& options() const { return options_; }
    bool for_nelist() const { return options_.writer == tool::nelist; }
    std::string_view file_name() const { return file_name_; }
    object_result& result() { return result_; }

    ne::image& exe() { return *exe_; }
    void open(io::input_file& file) { exe_.emplace(file, options_.rule); }
    bool is_open() const { return exe_.has_value(); }

    // A key of the object (ASCII, from this library).
    void key(std::string_view name) { json_.plain(name); }
    // A string of bytes from the file or the command line.
    void bytes(std::string_view value) {
        text_.clear();
        append_json_string(text_, value);
        json_.raw(text_, rapidjson::kStringType);
    }
    void bytes_or_null(const std::optional<std::string_view>& value) {
        if (value) {
            bytes(*value);
        } else {
            json_.Null();
        }
    }
    // A word of this library's own (ASCII).
    void word(std::string_view value) { json_.plain(value); }
    void number(std::uint64_t value) { json_.Uint64(value); }

    // A note or warning for "warnings", in the text mode's words.
    void warn(std::string_view table, std::string message) {
        result_.warnings.push_back(warning{std::string(table), std::move(message)});
    }
    // nelist's note of the first table the file ends inside, once per file.
    void note_cut(std::string_view what);
    void note_if_cut(const ne::table_bytes& table, std::string_view what) {
        if (table.state == ne::table_state::cut_short) note_cut(what);
    }
    void note_if_past_end(std::uint64_t end, std::string_view what);

    // The text a failed read of `error` refuses the file with.
    std::string read_failure_text(int error) const;
    // The report's "MESSAGE[ -- DETAIL] "NAME"." form.
    std::string named_text(std::string_view message, const char* detail = nullptr) const;

    // Refuses the file with `message` and the text mode's `status`.
    [[noreturn]] void refuse(int status, std::string message);
    // Refuses the file with the report's "MESSAGE "NAME"." form.
    [[noreturn]] void refuse_named(std::string_view message, const char* detail = nullptr);
    // A table the tool cannot do without and the system failed to read.
    [[noreturn]] void refuse_read_failure(int error);
    // Refuses a table the file does not hold whole, as the report does; a
    // failed read refuses it in either tool.
    void refuse_unless_read(ne::table_state state, int error);

    // A refusal met inside an array: the array is closed first, and the
    // file refused once its section is complete.
    void defer_refusal(int status, std::string message) {
        if (!deferred_) deferred_.emplace(status, std::move(message));
    }
    bool refusal_deferred() const { return deferred_.has_value(); }
    void refuse_if_deferred() {
        if (deferred_) refuse(deferred_->first, deferred_->second);
    }

    void flush() { buffer_.Flush(); }
    void write_raw(std::string_view text) { buffer_.write(text); }

private:
    output_buffer buffer_;
    json_writer json_;
    std::string_view file_name_;
    const object_options& options_;
    object_result result_;
    std::optional<ne::image> exe_;
    std::string text_;
    bool cut_noted_ = false;
    std::optional<std::pair<int, std::string>> deferred_;
};

// The parts of the object, each written as its key and value.
void write_header_object(object_writer& w);
void write_names(object_writer& w);  // "module", "description" and "entries"
void write_segments_array(object_writer& w);
void write_module_references_array(object_writer& w);
void write_relocations_and_imports(object_writer& w);  // "relocations" and "imports"
void write_resources_array(object_writer& w);
void write_version_info_object(object_writer& w);
void write_codeview_object(object_writer& w);  // only when the file has CodeView
void write_bound_object(object_writer& w);     // only for extender-bound programs

// The report's checks of the tables it reads before any section, in its order.
void check_report_tables(object_writer& w);

// The module name of reference `index` (from 1); none outside the table.
std::optional<std::string_view> module_name(object_writer& w, std::uint16_t index);

}  // namespace nejson
