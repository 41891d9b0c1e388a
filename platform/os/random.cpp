#include "platform/os/random.h"

namespace platform {
std::uint32_t randSeed = 0;
}
