/*
 * Passes the process arguments and standard streams to RunCommandLine and exits with its status.
 */
#include <iostream>

#include "../cli.h"

int main(int argc, char** argv) {
    return kelvora::RunCommandLine(argc, argv, std::cin, std::cout, std::cerr);
}
