#include <unistd.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "io/standard_output.h"
#include "nepeek/run.h"

int main(int argc, char** argv) {
    // A write that fails is known at the end; every message of the run went
    // to standard output, so this one goes to standard error.
    io::descriptor_output standard_output(STDOUT_FILENO);
    std::ostream out(&standard_output);
    // A paged list's pause reads standard input after its text is out.
    std::cin.tie(&out);
    std::vector<std::string> args(argv, argv + argc);
    const int status = nepeek::run_nepeek(args, {out, std::cerr, std::cin});
    out.flush();
    if (standard_output.error() != 0) {
        std::cerr << "Fatal error: Cannot write standard output -- " << std::strerror(standard_output.error())
                  << ".\n";
        return 1;
    }
    return status;
}
