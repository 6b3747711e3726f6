// Reading a file on disk by offset: small reads come from a window of the
// file and large ones straight from it, and either way a read returns exactly
// the file's bytes, fewer at its end and none past it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "io/input_file.h"

namespace nelist_test {
namespace {

namespace fs = std::filesystem;

std::uint8_t pattern(std::uint64_t offset) { return static_cast<std::uint8_t>(offset * 7 + offset / 251); }

TEST(DiskFile, ReadsTheFileBytesAtAnyOffset) {
    const std::size_t length = 100000;  // three windows and a part
    fs::path path = fs::temp_directory_path() / ("nelist-disk-file-" + std::to_string(::getpid()));
    {
        std::ofstream out(path, std::ios::binary);
        for (std::size_t i = 0; i < length; ++i) out.put(static_cast<char>(pattern(i)));
    }
    auto file = io::disk_files().open_read(path.string());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->length(), static_cast<std::int64_t>(length));

    struct read_case {
        std::uint64_t offset;
        std::size_t count;
    };
    // In an order that moves the window forward, back, across its edge and
    // past the end of the file, with large reads in between.
    const std::vector<read_case> reads = {
        {0, 2},       {0x18, 2},     {0x3C, 4},      {64, 64},       {32766, 4},   {32760, 8},
        {10, 65535},  {32768, 100},  {5, 3},         {99990, 100},   {99999, 1},   {100000, 1},
        {99000, 16384}, {50000, 30000}, {200000, 2}, {0xFFFFFFFFull, 8}, {1u << 20, 65535},
        {65536, 1},   {65535, 2},
    };
    for (const read_case& r : reads) {
        SCOPED_TRACE(testing::Message() << "offset " << r.offset << " count " << r.count);
        std::vector<std::uint8_t> buffer(r.count, 0xEE);
        std::ptrdiff_t got = file->read_at(r.offset, buffer.data(), r.count);
        std::size_t expected = r.offset >= length ? 0 : std::min<std::size_t>(r.count, length - r.offset);
        ASSERT_EQ(got, static_cast<std::ptrdiff_t>(expected));
        for (std::size_t i = 0; i < r.count; ++i) {
            ASSERT_EQ(buffer[i], i < expected ? pattern(r.offset + i) : 0xEE) << "byte " << i;
        }
    }
    file.reset();
    fs::remove(path);
}

TEST(DiskFile, MissingFileSetsErrno) {
    errno = 0;
    EXPECT_FALSE(io::disk_files().open_read("/nonexistent/nelist-test.exe"));
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace nelist_test
