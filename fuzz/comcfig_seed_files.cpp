#include <string>

#include "fuzz/nepeek_seed_files.h"
#include "tests/builder/extender_builder.h"

namespace nepeek_fuzz {

namespace {

using namespace nebuild;

config_block with_texts(std::uint16_t layout) {
    return block_in_layout(layout).version(0x210, "4.5").switches(0x220, "-A -B");
}

p3_image p3_with(std::optional<config_block> block) {
    p3_image image;
    image.block = std::move(block);
    image.body = bytes(0x10, 0);
    return image;
}

dos_stub stub_with(std::optional<config_block> block) {
    dos_stub s;
    s.block = std::move(block);
    s.load_module = bytes(0x40, 0);
    return s;
}

ne_builder program_with(const config_block& block) {
    ne_builder b;
    b.program("APP").add_segment(config_segment(block)).add_segment(data_segment(0x10));
    return b;
}

// P2, then SYM1, then a P3 with a "C4" block: the first two are stepped over.
bytes p2_sym1_p3() {
    sym1_block symbols;
    symbols.symbols = bytes(0x21, 0x11);
    symbols.further_size = 3;
    return extender_builder().p2({}).sym1(symbols).raw(bytes(3, 0)).p3(p3_with(with_texts(CFG_C4))).build().file;
}

// A P2 whose appended region is a P3 of its own.
bytes p2_appended_region() {
    p2_image p2;
    p2.body = bytes(0x20, 0xEE);
    p2.appended = to_part("region");
    return extender_builder().p2(p2).raw(bytes(0x30, 0x77)).p3(p3_with(with_texts(CFG_C5)), "region").build().file;
}

// A stub without a block: the NE program at e_lfanew carries a "C3" block.
bytes stub_then_program() {
    dos_stub s = stub_with(std::nullopt);
    return extender_builder().stub(s).ne(program_with(with_texts(CFG_C3)), "app").build().file;
}

// Two configurable images: the stub's and a P3's.
bytes two_images() {
    return extender_builder().stub(stub_with(with_texts(CFG_C5))).p3(p3_with(with_texts(CFG_C4))).build().file;
}

// A directory of three DLLs with blocks, then the program the stub names.
bytes directory_of_dlls() {
    extender_builder b;
    dos_stub s = stub_with(with_texts(CFG_C5));
    s.new_header = to_part("app");
    b.stub(s).p2({});
    dll_directory directory;
    for (int i = 0; i < 3; ++i) directory.entries.push_back({"DLL" + std::to_string(i), to_part("dll" + std::to_string(i))});
    b.directory(directory);
    for (int i = 0; i < 3; ++i) {
        ne_builder dll;
        dll.dll("DLL" + std::to_string(i)).add_segment(config_segment(with_texts(i == 1 ? CFG_C3 : CFG_C5)));
        b.ne(dll, "dll" + std::to_string(i));
    }
    b.ne(program_with(with_texts(CFG_C4)), "app");
    return b.build().file;
}

// A "C5" block with a base, "MP" and "MQ" stubs, a header of 8 paragraphs.
bytes based_block() {
    config_block block = with_texts(CFG_C5);
    block.base = 0x200;
    block.dword(0x4E, 0x230);
    return extender_builder().stub(stub_with(block)).build().file;
}

bytes stub_signed(std::uint16_t signature) {
    dos_stub s = stub_with(with_texts(CFG_C4));
    s.signature = signature;
    s.e_cparhdr = 8;
    return extender_builder().stub(s).build().file;
}

// What the reader refuses, each behind a P2 so that the walk reaches it.
bytes refused(const std::string& what) {
    extender_builder b;
    b.p2({});
    if (what == "packed") {
        p3_image image = p3_with(with_texts(CFG_C5));
        image.packed = true;
        b.p3(image);
    } else if (what == "segments") {
        p3_image image = p3_with(with_texts(CFG_C5));
        image.segments = 3;
        b.p3(image);
    } else if (what == "fsym") {
        b.fsym({bytes(0x20, 0)});
    } else if (what == "c2") {
        b.p3(p3_with(block_in_layout(CFG_C2)));
    } else if (what == "product") {
        config_block block = with_texts(CFG_C5);
        block.product = 0x5750;
        b.p3(p3_with(block));
    } else {
        b.raw(bytes{'L', 'X', 0, 0});
    }
    return b.build().file;
}

// Chains that come back to where they were.
bytes loops() {
    p2_image p2;
    p2.next = raw_value(0);
    return extender_builder().p2(p2).build().file;
}

bytes directory_loop() {
    dll_directory directory;
    directory.entries = {{"SELF", to_part("dir")}, {"AGAIN", to_part("dir")}};
    return extender_builder().p2({}).directory(directory, "dir").build().file;
}

}  // namespace

std::vector<seed_file> config_block_seed_files() {
    std::vector<seed_file> seeds = {
        {"p2-sym1-p3", p2_sym1_p3()},
        {"p2-appended-region", p2_appended_region()},
        {"stub-then-program", stub_then_program()},
        {"two-images", two_images()},
        {"directory-of-dlls", directory_of_dlls()},
        {"based-block", based_block()},
        {"stub-mp", stub_signed(0x504D)},
        {"stub-mq", stub_signed(0x514D)},
        {"packed-p3", refused("packed")},
        {"multi-segment-p3", refused("segments")},
        {"fsym", refused("fsym")},
        {"c2-block", refused("c2")},
        {"unknown-product", refused("product")},
        {"unknown-signature", refused("signature")},
        {"p2-loop", loops()},
        {"directory-loop", directory_loop()},
    };
    for (auto& seed : bound_program_seed_files()) seeds.push_back(std::move(seed));
    return seeds;
}

}  // namespace nepeek_fuzz
