// SetCursorPos through the backend.
#include "platform/user32.h"

#include "backend/backend.h"

bool SetCursorPos(int X, int Y) {
    backend::Current().WarpPointer(X, Y);
    return true;
}
