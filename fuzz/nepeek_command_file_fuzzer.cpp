// Runs the whole nepeek program in-process with the fuzzer's bytes as its
// command files, an environment value and an argument (see
// nepeek_command_input.h), so that the command-file reader, the switch
// parser with its nesting and the -IMPORT rules meet every input. The
// command line names a program that imports by ordinal, so accepted names
// reach the imported references section, and a DLL is there for -impmake.
// The checks are those of the whole-run target.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/nepeek_checked_console.h"
#include "fuzz/nepeek_command_input.h"
#include "neformat/records.h"
#include "nepeek/run.h"
#include "tests/builder/ne_builder.h"

namespace {

using namespace nebuild;

bytes importing_program() {
    ne_builder b;
    b.program("FUZZAPP").exetyp(ne::NE_EXETYP_OS2).autodata(2).start(1, 0);
    b.module_ref("DOSCALLS").module_ref("MYDLL").module_ref("KERNEL");
    const std::uint16_t name = b.imported_name("ByName");
    segment code = code_segment(0x40);
    std::uint16_t at = 0;
    for (std::uint16_t ordinal : {5, 137, 0, 65535}) {
        code.reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, at, 1, ordinal));
        at = static_cast<std::uint16_t>(at + 4);
    }
    for (std::uint16_t ordinal : {1, 2, 7, 16}) {
        code.reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, at, 2, ordinal));
        at = static_cast<std::uint16_t>(at + 4);
    }
    code.reloc(import_ordinal(ne::NR_STYPE_FAR_POINTER, at, 3, 3));
    code.reloc(import_name(ne::NR_STYPE_FAR_POINTER, static_cast<std::uint16_t>(at + 4), 2, name));
    b.add_segment(code).add_segment(data_segment(0x10));
    b.resident_name("Exported", 1).fixed_entries(1, {{0x0000}});
    return b.build();
}

bytes exporting_library() {
    return ne_builder().dll("MYDLL").description("Library of the fuzzed names")
        .add_segment(code_segment(0x20)).fixed_entries(1, {{0x0000}, {0x0004}, {0x0008}})
        .resident_name("First", 1).nonresident_name("Second", 2).nonresident_name("Third@4", 3)
        .build();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bytes program = importing_program();
    static const bytes library = exporting_library();
    static nepeek_fuzz::checked_console console("nepeek command file");

    const nepeek_fuzz::command_input input = nepeek_fuzz::split_command_input(data, size);
    io::memory_files files;
    files.add(std::string(nepeek_fuzz::PROGRAM_NAME), program);
    files.add(std::string(nepeek_fuzz::LIBRARY_NAME), library);
    files.add(std::string(nepeek_fuzz::OUTER_COMMAND_FILE), {input.outer.begin(), input.outer.end()});
    files.add(std::string(nepeek_fuzz::INNER_COMMAND_FILE), {input.inner.begin(), input.inner.end()});
    auto environment = [&input](const char* name) -> std::optional<std::string> {
        if (name == nepeek_fuzz::ENVIRONMENT_NAME) return input.environment;
        return std::nullopt;
    };

    int status = nepeek::run_nepeek(nepeek_fuzz::command_arguments(input), console.start(), files,
                                    environment);
    console.check(status);
    return 0;
}
