// Whether a name is an existing regular file, on the host's files and on
// files held in memory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "io/file_kinds.h"

namespace {

namespace fs = std::filesystem;

TEST(FileKinds, OnlyRegularFilesOnDisk) {
    const fs::path dir = fs::temp_directory_path() / ("file-kinds-" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub.d");
    std::ofstream(dir / "file.exe") << "MZ";
    fs::create_symlink(dir / "file.exe", dir / "link.exe");
    fs::create_symlink(dir / "gone.exe", dir / "dangling.exe");
    // A FIFO must not be opened to find out: the open would wait for a writer.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

    struct kind_case {
        const char* name;
        bool regular;
    };
    const kind_case cases[] = {
        {"file.exe", true}, {"link.exe", true}, {"dangling.exe", false},
        {"sub.d", false},   {"fifo", false},    {"missing.exe", false},
    };
    for (const kind_case& c : cases) {
        EXPECT_EQ(io::disk_file_kinds().is_regular_file((dir / c.name).string()), c.regular) << c.name;
    }
    fs::remove_all(dir);
}

TEST(FileKinds, MemoryFilesAreRegularWhenTheyOpen) {
    io::memory_files files;
    files.add("/app.exe", {'M', 'Z'});
    io::opened_file_kinds kinds(files);
    EXPECT_TRUE(kinds.is_regular_file("/app.exe"));
    EXPECT_FALSE(kinds.is_regular_file("/app"));
}

}  // namespace
