// The seam's plan, read once from RIDTOOL_FAULTS and counted call by call; built only with
// RIDTOOL_FAULT_SEAM, so a release build carries none of it.
#include "platform/os/faults.h"

#ifdef RIDTOOL_FAULT_SEAM

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform::faults {

namespace {

struct Plan {
    std::string log;
    long failing = 0;
    Fault fault;
    long calls = 0;
};

Plan readPlan() {
    Plan plan;
    const char* text = std::getenv("RIDTOOL_FAULTS");
    if (!text || !*text) return plan;
    if (std::strncmp(text, "log:", 4) == 0) {
        plan.log = text + 4;
        return plan;
    }
    char* rest = nullptr;
    plan.failing = std::strtol(text, &rest, 10);
    if (*rest++ != ':') return {};
    if (std::strcmp(rest, "short") == 0) {
        plan.fault = {Fault::shortTransfer, 0};
        return plan;
    }
    char* end = nullptr;
    const int code = static_cast<int>(std::strtol(rest, &end, 10));
    plan.fault = {*end == '+' ? Fault::diskFull : Fault::fail, code};
    return plan;
}

}  // namespace

Fault at(const char* call) {
    static Plan plan = readPlan();
    ++plan.calls;
    if (!plan.log.empty()) {
        // The C stream's own calls do not go through here, so the log counts only the tool's.
        if (std::FILE* log = std::fopen(plan.log.c_str(), "ab")) {
            std::fprintf(log, "%s\n", call);
            std::fclose(log);
        }
        return {};
    }
    if (plan.fault.kind == Fault::diskFull) return plan.calls >= plan.failing ? plan.fault : Fault{};
    return plan.calls == plan.failing ? plan.fault : Fault{};
}

}  // namespace platform::faults

#endif
