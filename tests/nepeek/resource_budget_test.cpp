// -resources: the contents of one report read the file about once. Records
// that all name the same large stretch of the file are listed, but their
// contents stop once they have read more than the file holds.
#include <string>

#include <gtest/gtest.h>

#include "tests/builder/resource_builder.h"
#include "tests/nepeek/report_text.h"

namespace nepeek_test {
namespace {

using namespace nebuild;

TEST(ResourceBudget, RecordsSharingTheFileStopAfterReadingItOnce) {
    // 512-byte units: a 700 KB RCDATA (not decoded) makes the file large,
    // and four FONT records each name the file from its first byte on.
    windows_resources table(9);
    table.add({ne::RT_RCDATA, 1, bytes(700 * 1024, 0)});
    for (int id = 1; id <= 4; ++id) {
        resource font(ne::RT_FONT, id, bytes(1, 0));
        font.stored_offset = 0;
        font.stored_length = 2000;
        table.add(font);
    }
    ne_builder b;
    b.dll("SHARED");
    table.add_to(b);
    const run_result result = peek(b.build(), {"-resources"}, "shared.dll");
    // The records name the DOS header, whose 'MZ' reads as a version.
    const std::string mz_as_font =
        "      Face , version 90.77\n"
        "      156 points, 0 pixels high, resolution 1 dpi vertical, 0 dpi horizontal\n"
        "      Weight 0, not italic, character set 0, characters 0x00 to 0x00\n";
    EXPECT_EQ(result,
              (run_result{BANNER + dll_title("shared.dll") + DEFAULT_HEADER +
                              "Resources\n\n"
                              "   RCDATA       #1                     716800 bytes  moveable\n"
                              "   FONT         #1                    1024000 bytes  moveable\n" +
                              mz_as_font +
                              "   FONT         #2                    1024000 bytes  moveable\n" +
                              mz_as_font +
                              "   FONT         #3                    1024000 bytes  moveable\n"
                              "      Warning: The resources decoded so far have read more than the file holds; "
                              "the contents of the rest are not shown.\n"
                              "   FONT         #4                    1024000 bytes  moveable\n"
                              "\n\n",
                          "", 0}));
}

}  // namespace
}  // namespace nepeek_test
