// Builds without a window toolkit: the editor cannot open.
#include "platform/gui/gui.h"

namespace gui {
Backend* windowBackend() { return nullptr; }
}
