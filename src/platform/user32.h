// The one user32 call the program makes.
#pragma once

// Moves the system pointer to (X, Y); the form's client coordinates are the
// display's once the display is taken over.
bool SetCursorPos(int X, int Y);
