// Calls the configuration-block reader directly on the fuzzer's bytes as a
// bound file: for the one configurable image and for images 1 and 2, silent
// and with every message, each with a fresh reader, and then the second walk
// from the file's start that a report makes. A report asks only for image 1
// of a file that starts with a DOS header, so this reaches the walks a
// report never does. Whatever the file, the reader answers with one of its
// results (the arguments are valid), hands out only blocks in the current
// layout with a base of 0 and a known product, and writes whole lines of
// text; a corrupt DLL directory may end the run with status 1.
#include <cstdint>
#include <string>
#include <vector>

#include "common/comcfig.h"
#include "fuzz/nepeek_checked_console.h"

namespace {

constexpr const char* TARGET = "comcfig";
constexpr const char* TOOL = "BRINDLE";
constexpr const char* FILE_NAME = "f.exe";

void check_result(int result) {
    if (result != common::CFG_OK && result != common::CFG_READ_FAILED && result != common::CFG_UNUSABLE &&
        result != common::CFG_SECOND_IMAGE) {
        nepeek_fuzz::finding(TARGET, "a result other than 0, -1, -2 or -3");
    }
}

void check_block(const ne::cfg_block& block) {
    if (block.layout_signature() != ne::CFG_LAYOUT_C5) nepeek_fuzz::finding(TARGET, "a block not in the C5 layout");
    if (block.base_offset() != 0) nepeek_fuzz::finding(TARGET, "a block with a base");
    if (!ne::product_code_known(block.product_code())) nepeek_fuzz::finding(TARGET, "a block of an unknown product");
}

// One search with a reader of its own, as one run makes it.
void search(nepeek_fuzz::checked_console& console, io::input_file& file, int verbosity, int wanted_image) {
    const nepeek::console streams = console.start();
    common::session run(streams.out, streams.in);
    run.err = &streams.err;
    common::reader_state state;
    try {
        ne::cfg_block block;
        std::uint32_t block_position = 0;
        const int result = common::find_config_block(run, state, TOOL, verbosity, &file, FILE_NAME, wanted_image,
                                                     &block_position, &block);
        check_result(result);
        if (result == common::CFG_OK) {
            check_block(block);
            std::uint32_t next_position = 0;
            const int again = common::read_config_block(run, state, verbosity, 0, &block, &block_position,
                                                        &next_position);
            check_result(again);
            if (again == common::CFG_OK) check_block(block);
        }
    } catch (const common::run_end& end) {
        if (end.status != 1) nepeek_fuzz::finding(TARGET, "the run ended with a status other than 1");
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
