// The tests' tree error routine: a fatal message naming the code, so that a
// test sees which code the tree gave.
#include <string>

#include "cmdline/comtree.h"
#include "cmdline/console.h"

void cmdline::sym_error(session& run, int code) {
    msg_fatal(run, "Symbol tree error %s.", {std::to_string(code).c_str()});
}
