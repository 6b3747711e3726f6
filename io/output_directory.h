// The files a run writes, behind a small interface so that tests and
// fuzzers can extract into memory exactly as onto the disk.
//
// Everything is written into one directory, named by the user and opened
// once; each file is one name inside it, created new. A name that already
// exists, as a file, a directory or a symbolic link, is never opened: the
// creation fails with EEXIST, so nothing is overwritten and no link is
// followed out of the directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace io {

// A file created by output_directory::create.
class output_file {
public:
    virtual ~output_file() = default;
    // Writes all `count` bytes; false with errno set when they cannot be.
    virtual bool write(const std::uint8_t* data, std::size_t count) = 0;
    // Ends the file; false with errno set when its bytes may not all be kept.
    virtual bool close() = 0;
};

// A directory opened to write into.
class output_directory {
public:
    virtual ~output_directory() = default;
    // Creates the file `name` (one component, without '/') new in the
    // directory. Null with errno set (EEXIST when the name is taken).
    virtual std::unique_ptr<output_file> create(const std::string& name) = 0;
};

class output_files {
public:
    virtual ~output_files() = default;
    // Opens the directory `path`, making its last component when nothing
    // has that name (its parent must exist). Null with errno set: ENOTDIR
    // when the name is taken by something that is not a directory.
    virtual std::unique_ptr<output_directory> open_directory(const std::string& path) = 0;
};

// The host's directories and files.
output_files& disk_output_files();

// Directories and files held in memory, by path (without trailing '/') and name.
class memory_output_files : public output_files {
public:
    // A file or other non-directory at `path`, as the user's system may hold one.
    void add_non_directory(const std::string& path);
    // A file already in the directory `path`, which is made when needed.
    void add_file(const std::string& path, const std::string& name, std::vector<std::uint8_t> bytes);

    std::unique_ptr<output_directory> open_directory(const std::string& path) override;

    // The directories and what each holds.
    using directory_files = std::map<std::string, std::vector<std::uint8_t>>;
    const std::map<std::string, directory_files>& directories() const { return directories_; }
    // Every byte written through the files created, in all.
    std::uint64_t bytes_written() const { return bytes_written_; }

private:
    friend class memory_output_directory;
    friend class memory_output_file;
    std::map<std::string, directory_files> directories_;
    std::set<std::string> non_directories_;
    std::uint64_t bytes_written_ = 0;
};

}  // namespace io
