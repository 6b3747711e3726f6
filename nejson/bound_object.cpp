// "bound": what the extender's bind stub left in an extender-bound program.
//
// The report finds the bound-DLL directory before its first section, and
// the bind stub's configuration block for its header information; both are
// small, so they are read whole before the key is written. The report's
// refusals of a directory or a text the file does not hold are the report's
// alone: the listing reads no further, and writes what it has.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "neformat/bound_dlls.h"
#include "neformat/config_reader.h"
#include "neformat/records.h"
#include "nejson/object_writer.h"

namespace nejson {

namespace {

// The bind stub's texts: the version is read in a window of 128 bytes, the
// switches by their length word, of which the report shows 511 bytes.
constexpr std::size_t VERSION_SIZE = 128;
constexpr std::size_t SWITCHES_MAX = 511;

// The texts of the stub's block; none without a block that names the stub,
// or for a text the listing's object could not read.
struct stub_texts {
    bool found = false;
    std::optional<std::string> version;
    std::optional<std::string> switches;
};

// The report's refusal of a block the file does not hold whole; false for
// a failed read in the listing's object, which goes on without the text.
bool take_block(object_writer& w, const ne::table_bytes& block) {
    if (!w.for_nelist()) w.refuse_unless_read(block.state, block.error);
    return block.state != ne::table_state::read_failed;
}

std::string text_to_nul(std::string_view bytes) { return std::string(bytes.substr(0, bytes.find('\0'))); }

// The directory of a program that is no library, as the report reads it.
std::vector<ne::dll_directory_entry> read_directory(object_writer& w) {
    if ((w.exe().header().value.ne_flags & ne::NE_FLAGS_LIBRARY) != 0) return {};
    ne::bound_dll_directory directory = ne::read_bound_dll_directory(w.exe());
    if (directory.state == ne::table_state::absent) return {};
    if (!w.for_nelist()) w.refuse_unless_read(directory.state, directory.error);
    return std::move(directory.entries);
}

// The reader's messages go into "warnings" for the report, without their
// line end. A directory entry the reader could not read ends the report's
// run with the last of them, which refuses the file; the listing's object
// only stops there.
std::string without_line_end(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool take_messages(object_writer& w, const ne::config_messages& messages, int result) {
    const bool ends_run = result == ne::CFG_DLL_DIRECTORY_CORRUPT;
    if (w.for_nelist()) return !ends_run;
    const std::size_t warned = ends_run && !messages.empty() ? messages.size() - 1 : messages.size();
    for (std::size_t i = 0; i < warned; ++i) w.warn("bound", without_line_end(messages[i]));
    if (ends_run) w.refuse(1, messages.empty() ? std::string() : without_line_end(messages.back()));
    return true;
}

stub_texts read_stub_texts(object_writer& w) {
    stub_texts texts;
    ne::config_reader_state reader;
    // The reader takes the DOS header's e_lfanew as the program's new header
    // when detection was told to.
    reader.trust_lfanew = w.options().rule == ne::new_header_rule::trust_lfanew;
    const std::string name(w.file_name());
    ne::cfg_block block;
    std::uint32_t position = 0;
    ne::config_messages messages;
    const int found = ne::find_config_block(reader, "BRINDLE", 0, &w.exe().reader().file(), name.c_str(), 1,
                                            &position, &block, messages);
    if (!take_messages(w, messages, found) || found != ne::CFG_OK) return texts;
    std::uint32_t next = 0;
    messages.clear();
    const int read = ne::read_config_block(reader, 0, 0, &block, &position, &next, messages);
    if (!take_messages(w, messages, read) || read != ne::CFG_OK) return texts;
    if (block.product_code() != ne::RAVELIN_BIND_STUB) return texts;
    texts.found = true;

    const ne::table_bytes version = w.exe().read_block(std::uint64_t{position} + block.version_offset(), VERSION_SIZE);
    if (!take_block(w, version)) return texts;
    texts.version = text_to_nul(version.view().chars());

    const std::uint64_t length_at = std::uint64_t{position} + block.switches_offset();
    const ne::table_bytes length_bytes = w.exe().read_block(length_at, 2);
    if (!take_block(w, length_bytes)) return texts;
    const std::size_t length = std::min<std::size_t>(length_bytes.view().u16(0).value_or(0), SWITCHES_MAX);
    const ne::table_bytes switches = w.exe().read_block(length_at + 2, length);
    if (!take_block(w, switches)) return texts;
    texts.switches = text_to_nul(switches.view().chars());
    return texts;
}

void write_dll(object_writer& w, const ne::dll_directory_entry& entry) {
    w.json().StartObject();
    w.key("module");
    w.bytes(entry.module_name);
    w.key("image_position");
    w.number(entry.image_position);
    w.json().EndObject();
}

}  // namespace

void write_bound_object(object_writer& w) {
    const std::vector<ne::dll_directory_entry> dlls = read_directory(w);
    const stub_texts texts = read_stub_texts(w);
    // The report shows nothing of a program without the stub's block or
    // bound DLLs.
    if (!texts.found && dlls.empty()) return;

    w.key("bound");
    w.json().StartObject();
    w.key("extender_version");
    w.bytes_or_null(texts.version);
    w.key("switches");
    w.bytes_or_null(texts.switches);
    w.key("dlls");
    w.json().StartArray();
    for (const ne::dll_directory_entry& entry : dlls) write_dll(w, entry);
    w.json().EndArray();
    w.json().EndObject();
}

}  // namespace nejson
