#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "io/standard_output.h"
#include "nelist/run.h"

int main(int argc, char** argv) {
    // The listing's 64 KB blocks go to the descriptor in one write each, and
    // a write that fails is known at the end.
    io::descriptor_output standard_output(STDOUT_FILENO);
    std::ostream out(&standard_output);
    std::vector<std::string> args(argv, argv + argc);
    const int status = nelist::run_nelist(args, {out, std::cerr, std::cin});
    out.flush();
    if (standard_output.error() != 0) {
        std::cerr << "nelist fail: standard output: " << std::strerror(standard_output.error()) << '\n';
        return 1;
    }
    return status;
}
