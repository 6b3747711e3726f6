// Calls the configuration-block reader directly on the fuzzer's bytes as a
// bound file: for the one configurable image and for images 1 and 2, silent
// and with every message, each with a fresh reader, and then the second walk
// from the file's start that a report makes. A report asks only for image 1
// of a file that starts with a DOS header, so this reaches the walks a
// report never does. Whatever the file, the reader answers with one of its
// results (the arguments are valid), hands out only blocks in the current
// layout with a base of 0 and a known product, and makes messages of whole
// lines of text, written as a tool writes them to standard error; a corrupt
// DLL directory ends the search, and the run, with its message.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/nepeek_checked_console.h"
#include "neformat/config_reader.h"

namespace {

constexpr const char* TARGET = "comcfig";
constexpr const char* TOOL = "BRINDLE";
constexpr const char* FILE_NAME = "f.exe";

void check_result(int result) {
    if (result != ne::CFG_OK && result != ne::CFG_READ_FAILED && result != ne::CFG_UNUSABLE &&
        result != ne::CFG_SECOND_IMAGE && result != ne::CFG_DLL_DIRECTORY_CORRUPT) {
        nepeek_fuzz::finding(TARGET, "a result other than 0, -1, -2, -3 or -5");
    }
}

// Writes the messages of one call to standard error; true when the call
// found a directory entry it could not read, which ends the run after them.
bool write_messages(std::ostream& err, const ne::config_messages& messages, int result) {
    for (const std::string& text : messages) err << text;
    err.flush();
    if (result != ne::CFG_DLL_DIRECTORY_CORRUPT) return false;
    if (messages.empty()) nepeek_fuzz::finding(TARGET, "a corrupt DLL directory without its message");
    return true;
}

void check_block(const ne::cfg_block& block) {
    if (block.layout_signature() != ne::CFG_LAYOUT_C5) nepeek_fuzz::finding(TARGET, "a block not in the C5 layout");
    if (block.base_offset() != 0) nepeek_fuzz::finding(TARGET, "a block with a base");
    if (!ne::product_code_known(block.product_code())) nepeek_fuzz::finding(TARGET, "a block of an unknown product");
}

// One search with a reader of its own, as one run makes it.
void search(nepeek_fuzz::checked_console& console, io::input_file& file, int verbosity, int wanted_image) {
    const nepeek::console streams = console.start();
    ne::config_reader_state state;
    ne::cfg_block block;
    std::uint32_t block_position = 0;
    ne::config_messages messages;
    const int result = ne::find_config_block(state, TOOL, verbosity, &file, FILE_NAME, wanted_image, &block_position,
                                             &block, messages);
    check_result(result);
    if (!write_messages(streams.err, messages, result) && result == ne::CFG_OK) {
        check_block(block);
        std::uint32_t next_position = 0;
        messages.clear();
        const int again = ne::read_config_block(state, verbosity, 0, &block, &block_position, &next_position,
                                                messages);
        check_result(again);
        write_messages(streams.err, messages, again);
        if (again == ne::CFG_OK) check_block(block);
    }
    console.check_streams();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static nepeek_fuzz::checked_console console(TARGET);
    io::memory_files files;
    files.add(FILE_NAME, std::vector<std::uint8_t>(data, data + size));
    const auto file = files.open_read(FILE_NAME);
    for (int verbosity : {0, 2}) {
        for (int wanted_image : {0, 1, 2}) search(console, *file, verbosity, wanted_image);
    }
    return 0;
}
