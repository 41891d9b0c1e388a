/*
 * Pairs each fuzz target's name with its check and looks targets up by exact name; the three
 * import names share one check.
 */
#include "fuzz/checks.h"

namespace fuzz {

const std::vector<Target>& targets() {
    static const std::vector<Target> all = {
        {"layout", checkLayoutFile},
        {"settings", checkSettings},
        {"editor", checkEditorEvents},
        {"search", checkSearch},
        {"import_text", checkImport},
        {"import_xml", checkImport},
        {"import_kmahjongg", checkImport},
    };
    return all;
}

const Target* findTarget(std::string_view name) {
    // The table is static, so the pointer returned stays valid after the call.
    for (const Target& t : targets())
        if (name == t.name) return &t;
    return nullptr;
}

}  // namespace fuzz
