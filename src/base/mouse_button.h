// The mouse buttons a form's handlers tell apart: one type from the backend
// that reads the mouse to the handler that branches on it.
#pragma once

#include <cstdint>

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
