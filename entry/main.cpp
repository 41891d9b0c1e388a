// The process's edge: an error from any mode becomes exit code 1 and one line
// on standard error. Apart from modes.cpp, so that fuzz targets run the modes without a second main.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "entry/modes.h"
#include "platform/os/params.h"

int main(int argc, char** argv) {
    platform::setParams(std::vector<std::string>(argv, argv + argc));
    try {
        return runModes();
    } catch (const std::exception& e) {
        // The game sees only the exit code; a person running it sees why.
        std::string message = e.what();
        for (char& c : message)
            if (c == '\n' || c == '\r') c = ' ';
        std::fprintf(stderr, "ridtool: %s\n", message.c_str());
        return 1;
    }
}
