/*
 * Tells a regular file from other names by its host status, or by a trial open whose file is
 * closed again at once.
 */
#include "io/file_kinds.h"

#include <filesystem>
#include <system_error>

namespace io {

namespace {

class disk_kinds : public file_kinds {
public:
    bool is_regular_file(const std::string& name) override {
        // With an error code passed in, a missing or unreachable name gives false instead of an
        // exception.
        std::error_code error;
        return std::filesystem::is_regular_file(std::filesystem::status(name, error));
    }
};

}  // namespace

file_kinds& disk_file_kinds() {
    static disk_kinds kinds;
    return kinds;
}

bool opened_file_kinds::is_regular_file(const std::string& name) {
    return files_.open_read(name) != nullptr;
}

}  // namespace io
