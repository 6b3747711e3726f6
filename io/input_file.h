// The files a run reads, behind a small interface so that tests and fuzzers
// can run a whole program on images held in memory exactly as on files.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace io {

class input_file {
public:
    virtual ~input_file() = default;
    // Reads up to `count` bytes at the absolute `offset` into `buffer` and
    // returns how many were read: fewer at the end of the file, none past it.
    // Returns -1 with errno set when the read fails.
    virtual std::ptrdiff_t read_at(std::uint64_t offset, std::uint8_t* buffer,
                                   std::size_t count) = 0;
    // The length of the file in bytes, or -1 with errno set.
    virtual std::int64_t length() = 0;
};

class file_system {
public:
    virtual ~file_system() = default;
    // Opens a file read-only and untranslated, leaving it open to others.
    // Returns null with errno set when it cannot be opened.
    virtual std::unique_ptr<input_file> open_read(const std::string& name) = 0;
    // Standard input as a file read by offset. Null with errno set when it
    // cannot be had (EFBIG: more arrived than the tools copy); a file system
    // without one answers EBADF.
    virtual std::unique_ptr<input_file> open_standard_input();
};

// The real files of the host.
file_system& disk_files();

// Files held in memory, by name, and standard input when it is given.
class memory_files : public file_system {
public:
    void add(const std::string& name, std::vector<std::uint8_t> bytes);
    std::unique_ptr<input_file> open_read(const std::string& name) override;
    // What standard input holds; or, with `error`, why it cannot be had.
    void set_standard_input(std::vector<std::uint8_t> bytes);
    void set_standard_input_error(int error);
    std::unique_ptr<input_file> open_standard_input() override;

private:
    std::map<std::string, std::vector<std::uint8_t>> files_;
    std::optional<std::vector<std::uint8_t>> standard_input_;
    int standard_input_error_ = EBADF;
};

}  // namespace io
