// Whether a name on a command line names an existing regular file, asked
// before anything is opened. An argument that could be an option as well as
// a file name is taken for the file only when it is one, and the question
// must not open what is not meant to be read: opening a FIFO would block.
#pragma once

#include <string>

#include "io/input_file.h"

namespace io {

class file_kinds {
public:
    virtual ~file_kinds() = default;
    virtual bool is_regular_file(const std::string& name) = 0;
};

// The host's files, by their status with symbolic links followed; nothing
// is opened.
file_kinds& disk_file_kinds();

// The files of a file_system that holds only regular files, such as
// memory_files: a name is one when it opens.
class opened_file_kinds : public file_kinds {
public:
    explicit opened_file_kinds(file_system& files) : files_(files) {}
    bool is_regular_file(const std::string& name) override;

private:
    file_system& files_;
};

}  // namespace io
