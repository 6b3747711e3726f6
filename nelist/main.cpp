#include <iostream>
#include <string>
#include <vector>

#include "nelist/run.h"

int main(int argc, char** argv) {
    // Nothing here writes through C's stdio, so the standard streams need
    // not keep in step with it: each 64 KB block of the listing then goes
    // out in one write, not through stdio's small buffer.
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv, argv + argc);
    return nelist::run_nelist(args, {std::cout, std::cerr, std::cin});
}
