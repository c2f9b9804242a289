// The browser backend: the page drawn through its palette into one canvas,
// the mouse and keys of the page turned into the program's events, and an
// in-page error box. Only builds with emscripten.
#pragma once

#include <functional>
#include <memory>

#include "backend/backend.h"

namespace backend {

// The page's backend for one run of the program, taking the page's events
// from its making to its end. It is stepped by the browser: `resume` is
// called from the browser's event loop whenever the message loop should go
// on (TApplication::Resume). Letting it go shows the end screen over the
// last picture presented; it must not be let go from inside `resume`.
std::unique_ptr<Backend> CreateWeb(std::function<void()> resume);

}  // namespace backend
