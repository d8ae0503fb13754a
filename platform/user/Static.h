// The STATIC class: text labels.
#pragma once

#include "user/WindowCore.h"

namespace ce {

// The DrawTextW format a static control draws its text with: tabs expand and lines wrap.
UINT StaticTextFormat(HWND hwnd);

} // namespace ce
