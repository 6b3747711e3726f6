#include <iostream>
#include <string>
#include <vector>

#include "nelist/run.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return nelist::run_nelist(args, {std::cout, std::cerr, std::cin});
}
