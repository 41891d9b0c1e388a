// The command line of a program that takes file names in any script.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The program's name and its arguments, in UTF-8. On Windows they are read
// from the wide command line, and an argument whose last part holds "*" or
// "?" stands for the files that match it there (not folders; letter case
// ignored; in the user's order of names), as a shell elsewhere would expand
// it; one that matches nothing stays as it is. Elsewhere they are argv.
std::vector<std::string> programArguments(int argc, char** argv);

// The paths of the files (not the folders) in a folder, UTF-8, in the user's
// order of names; throws IoError when the folder cannot be listed.
std::vector<std::string> filesIn(const std::string& folder);

}  // namespace platform
