#include <iostream>
#include <string>
#include <vector>

#include "nepeek/run.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return nepeek::run_nepeek(args, {std::cout, std::cerr, std::cin});
}
