// The command line as the run-time library hands it out.
#pragma once

#include <string>
#include <vector>

namespace platform {

void setParams(std::vector<std::string> args);  // args[0] is the program
int paramCount();                               // arguments after the program
std::string paramStr(int index);                // empty past the last one

}  // namespace platform
