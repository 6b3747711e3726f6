/*
 * Creates output files inside one opened directory, either on the host or in memory. Control runs
 * from output_files to a directory and from there to a new file, which takes the writes. Both
 * kinds refuse the same names and never reuse an existing one, so a caller sees the same errno
 * from either. On disk each object owns a descriptor and closes it; in memory the objects only
 * refer to maps and vectors inside memory_output_files, which must outlive them.
 */
#include "io/output_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace io {

namespace {

class disk_output_file : public output_file {
public:
    explicit disk_output_file(int fd) : fd_(fd) {}
    ~disk_output_file() override {
        if (fd_ >= 0) ::close(fd_);
    }
    disk_output_file(const disk_output_file&) = delete;
    disk_output_file& operator=(const disk_output_file&) = delete;

    // The system may take only part of a write: if 3000 of 8192 bytes are accepted, the loop goes
    // on with the remaining 5192. A call interrupted by a signal before writing anything is simply
    // repeated.
    bool write(const std::uint8_t* data, std::size_t count) override {
        while (count != 0) {
            const ssize_t done = ::write(fd_, data, count);
            if (done < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            data += done;
            count -= static_cast<std::size_t>(done);
        }
        return true;
    }

    bool close() override {
        const int fd = fd_;
        // Cleared before the call, so the destructor does not close the same number again, even
        // when this close fails. By then the number could belong to another file.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

class disk_output_directory : public output_directory {
public:
    explicit disk_output_directory(int fd) : fd_(fd) {}
    ~disk_output_directory() override { ::close(fd_); }
    disk_output_directory(const disk_output_directory&) = delete;
    disk_output_directory& operator=(const disk_output_directory&) = delete;

    std::unique_ptr<output_file> create(const std::string& name) override {
        // Only a single component may pass: a slash or a dot name could lead out of the directory
        // that was opened.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
            errno = EINVAL;
            return nullptr;
        }
        // Relative to the directory opened, whatever has become of its path
        // since; O_EXCL fails on any name that exists, a link included.
        const int fd = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) return nullptr;
        return std::make_unique<disk_output_file>(fd);
    }

private:
    int fd_;
};

class disk_output_files_t : public output_files {
public:
    std::unique_ptr<output_directory> open_directory(const std::string& path) override {
        // Only the last component is made; a missing parent is an error.
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return nullptr;
        // The path is the user's own, so a link they name is followed as
        // any path argument is; the names from the file are the ones that
        // are not trusted, and those are opened inside this descriptor.
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // mkdir also reports EEXIST for a name held by something other than a directory.
        // O_DIRECTORY makes the open fail then, with ENOTDIR.
        if (fd < 0) return nullptr;
        return std::make_unique<disk_output_directory>(fd);
    }
};

}  // namespace

output_files& disk_output_files() {
    static disk_output_files_t files;
    return files;
}

// Appends to a vector that lives in the owner's map. Map elements stay where they are when others
// are added, so the reference holds while more files are created.
class memory_output_file : public output_file {
public:
    memory_output_file(memory_output_files& owner, std::vector<std::uint8_t>& bytes) : owner_(owner), bytes_(bytes) {}
    bool write(const std::uint8_t* data, std::size_t count) override {
        bytes_.insert(bytes_.end(), data, data + count);
        // Counts over all files of the owner, not for this one alone.
        owner_.bytes_written_ += count;
        return true;
    }
    bool close() override { return true; }

private:
    memory_output_files& owner_;
    std::vector<std::uint8_t>& bytes_;
};

class memory_output_directory : public output_directory {
public:
    memory_output_directory(memory_output_files& owner, memory_output_files::directory_files& files)
        : owner_(owner), files_(files) {}
    std::unique_ptr<output_file> create(const std::string& name) override {
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
            errno = EINVAL;
            return nullptr;
        }
        // try_emplace leaves an existing entry untouched, so a taken name keeps its bytes. A new
        // one starts as an empty file, even if nothing is ever written to it.
        auto [at, made] = files_.try_emplace(name);
        if (!made) {
            errno = EEXIST;
            return nullptr;
        }
        return std::make_unique<memory_output_file>(owner_, at->second);
    }

private:
    memory_output_files& owner_;
    memory_output_files::directory_files& files_;
};

namespace {

// "out/" names the directory "out" does.
std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // "out//" becomes "out", while "/" stays as it is because the last character is never removed.
    return path;
}

}  // namespace

void memory_output_files::add_non_directory(const std::string& path) {
    non_directories_.insert(without_trailing_slashes(path));
}

void memory_output_files::add_file(const std::string& path, const std::string& name, std::vector<std::uint8_t> bytes) {
    // Unlike create(), this replaces the bytes of a file that already has the name, and it leaves
    // bytes_written_ alone.
    directories_[without_trailing_slashes(path)][name] = std::move(bytes);
}

std::unique_ptr<output_directory> memory_output_files::open_directory(const std::string& path) {
    const std::string directory = without_trailing_slashes(path);
    if (non_directories_.count(directory) != 0) {
        errno = ENOTDIR;
        return nullptr;
    }
    // Indexing makes the directory when it is new and finds the same one again on a later open.
    return std::make_unique<memory_output_directory>(*this, directories_[directory]);
}

}  // namespace io
