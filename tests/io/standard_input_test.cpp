// Standard input as a file read by offset: a regular file as it is, a pipe
// copied into a temporary file that no directory lists, and a pipe that
// delivers more than the limit refused.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "io/input_file.h"
#include "io/standard_input.h"

namespace {

namespace fs = std::filesystem;

std::string pattern(std::size_t length) {
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(i * 7 + i / 251);
    return text;
}

std::string read_all(std::FILE* stream) {
    std::string text;
    char block[4096];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, stream)) > 0;) text.append(block, got);
    return text;
}

// A temporary folder of the test's own, made $TMPDIR while the test runs.
class standard_input : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("standard-input-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const char* previous = std::getenv("TMPDIR");
        if (previous) previous_tmpdir_ = previous;
        ::setenv("TMPDIR", dir_.c_str(), 1);
        // A writer whose reader stopped at the limit gets EPIPE, not the signal.
        previous_sigpipe_ = std::signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override {
        std::signal(SIGPIPE, previous_sigpipe_);
        if (previous_tmpdir_) {
            ::setenv("TMPDIR", previous_tmpdir_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
        fs::remove_all(dir_);
    }

    // The stream over the read end of a pipe into which `text` is written
    // (by a thread, so that it may exceed what the pipe holds).
    std::FILE* through_pipe(const std::string& text, std::uint64_t limit) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        std::thread writer([&] {
            for (std::size_t at = 0; at < text.size();) {
                const ssize_t written = ::write(ends[1], text.data() + at, text.size() - at);
                if (written <= 0) break;  // the reader stopped at its limit
                at += static_cast<std::size_t>(written);
            }
            ::close(ends[1]);
        });
        errno = 0;
        std::FILE* stream = io::open_as_regular_file(ends[0], limit);
        error_ = errno;
        ::close(ends[0]);
        writer.join();
        return stream;
    }

    fs::path dir_;
    std::optional<std::string> previous_tmpdir_;
    void (*previous_sigpipe_)(int) = SIG_DFL;
    int error_ = 0;
};

TEST_F(standard_input, PipeIsCopiedIntoAFileThatNoFolderLists) {
    const std::string text = pattern(300000);  // several blocks and a part
    std::FILE* stream = through_pipe(text, io::STANDARD_INPUT_LIMIT);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(fs::is_empty(dir_));
    EXPECT_EQ(read_all(stream), text);
    std::fclose(stream);
}

TEST_F(standard_input, PipeUpToTheLimitAndPastIt) {
    std::FILE* at_limit = through_pipe("0123456789", 10);
    ASSERT_NE(at_limit, nullptr);
    EXPECT_EQ(read_all(at_limit), "0123456789");
    std::fclose(at_limit);

    EXPECT_EQ(through_pipe("0123456789A", 10), nullptr);
    EXPECT_EQ(error_, EFBIG);
    EXPECT_TRUE(fs::is_empty(dir_));

    EXPECT_EQ(through_pipe(pattern(200000), 100000), nullptr);
    EXPECT_EQ(error_, EFBIG);
}

TEST_F(standard_input, EmptyPipeGivesAnEmptyFile) {
    std::FILE* stream = through_pipe("", 10);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(read_all(stream), "");
    std::fclose(stream);
}

TEST_F(standard_input, RegularFileIsReadFromItsFirstByteAndStaysOpen) {
    const fs::path path = dir_ / "input.exe";
    std::ofstream(path, std::ios::binary) << "MZ and the rest";
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::lseek(descriptor, 5, SEEK_SET), 5);
    // No limit applies: the file is not copied.
    std::FILE* stream = io::open_as_regular_file(descriptor, 4);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(read_all(stream), "MZ and the rest");
    std::fclose(stream);
    char byte;
    EXPECT_EQ(::pread(descriptor, &byte, 1, 0), 1);
    ::close(descriptor);
}

TEST_F(standard_input, ClosedDescriptorAndTheFilesWithoutStandardInput) {
    errno = 0;
    EXPECT_EQ(io::open_as_regular_file(-1), nullptr);
    EXPECT_EQ(errno, EBADF);

    io::memory_files files;
    errno = 0;
    EXPECT_EQ(files.open_standard_input(), nullptr);
    EXPECT_EQ(errno, EBADF);
    files.set_standard_input({'M', 'Z'});
    auto file = files.open_standard_input();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->length(), 2);
    files.set_standard_input_error(EFBIG);
    errno = 0;
    EXPECT_EQ(files.open_standard_input(), nullptr);
    EXPECT_EQ(errno, EFBIG);
}

}  // namespace
