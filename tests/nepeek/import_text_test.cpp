// The texts -impmake writes for a name and a module, against the rules that
// read them back: every byte, alone and around a letter.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "nepeek/import_switch.h"
#include "nepeek/import_text.h"

namespace {

// True when the command-file reader would not keep `c` in a word.
bool breaks_a_word(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '!';
}

TEST(ImportText, EveryByteOfANameReadsBackOrIsRefused) {
    for (int byte = 1; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        for (const std::string& name : {std::string(1, c), "a" + std::string(1, c), std::string(1, c) + "a"}) {
            SCOPED_TRACE(byte);
            const std::optional<std::string> text = nepeek::symbol_text(name);
            const bool refused = c == '=' || byte < 0x20 || byte == 0x7F || breaks_a_word(c);
            ASSERT_EQ(!text, refused);
            if (!text) continue;
            nepeek::symbol_buffer symbol;
            ASSERT_TRUE(nepeek::check_symbol(*text, symbol));
            EXPECT_EQ(std::string(symbol.data()), name);
            // One word, taken for neither a switch, a command file nor a variable.
            for (char written : *text) EXPECT_FALSE(breaks_a_word(written));
            EXPECT_EQ(text->find('='), std::string::npos);
            EXPECT_NE(text->front(), '-');
            EXPECT_NE(text->front(), '@');
            EXPECT_NE(text->front(), '%');
        }
    }
    EXPECT_FALSE(nepeek::symbol_text(""));
}

TEST(ImportText, ModulesThatReadBackAsWritten) {
    for (const char* module : {"KERNEL", "MY=DLL", "MYDLL*", "MY\\*DLL", "MY\\DLL", "3D", "caf\xe9"}) {
        EXPECT_TRUE(nepeek::module_reads_back(module)) << module;
    }
    for (const char* module : {"", "MY.DLL", "MY DLL", "MY!DLL", "MY*DLL", "MYDLL\\", "MY\nDLL", "MY\x7f"}) {
        EXPECT_FALSE(nepeek::module_reads_back(module)) << module;
    }
}

}  // namespace
