// Counts one command file or environment variable being read for as long as
// it is read, however its reading ends.
#pragma once

#include "cmdline/session.h"

namespace cmdline {

class nesting_level {
public:
    explicit nesting_level(session& run) : run_(run) { ++run_.nesting_depth; }
    ~nesting_level() { --run_.nesting_depth; }
    nesting_level(const nesting_level&) = delete;
    nesting_level& operator=(const nesting_level&) = delete;

private:
    session& run_;
};

}  // namespace cmdline
