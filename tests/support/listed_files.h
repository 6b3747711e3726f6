// The regular files of a test, by name, for the rule that adds an extension
// only where no file of the name as given is.
#pragma once

#include <set>
#include <string>

#include "io/file_kinds.h"

namespace tool_test {

class listed_files : public io::file_kinds {
public:
    explicit listed_files(std::set<std::string> names) : names_(std::move(names)) {}
    bool is_regular_file(const std::string& name) override { return names_.count(name) != 0; }

private:
    std::set<std::string> names_;
};

}  // namespace tool_test
