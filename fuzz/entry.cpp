// The fuzzing engine's entry for one target, named when it is built.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Target* target = fuzz::findTarget(RIDFUZZ_TARGET);
    if (!target) std::abort();
    try {
        target->check({reinterpret_cast<const char*>(data), size});
    } catch (const fuzz::Finding& f) {
        std::fprintf(stderr, "finding: %s\n", f.what());
        std::abort();
    }
    return 0;
}
