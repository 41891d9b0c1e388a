// The one definition of the generator's state, which random.h's inline random() advances.
#include "platform/os/random.h"

namespace platform {
std::uint32_t randSeed = 0;
}
