// ridlayout started from Explorer: with files dropped onto it, or with none.
#pragma once

#include <string>
#include <vector>

namespace ridlayout {

// Whether the command line is one Explorer gives: nothing, or paths alone
// where a command would stand (the first naming something that is there and
// is not one of `commands`).
bool startedWithPathsAlone(const std::vector<std::string>& arguments, const std::vector<std::string>& commands);

// Each path as an author means it when dropping it: a layout of another game
// or a text layout is imported into the game folder (the folder that holds
// ridlayout), a layout file is checked and told why when it cannot be
// cleared, a folder has the layouts in it handled so. With no path, a short
// help. A window opened for this run alone waits for a key before it goes.
int handleDropped(const std::vector<std::string>& paths);

}  // namespace ridlayout
