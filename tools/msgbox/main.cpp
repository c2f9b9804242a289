// zentil-msgbox: shows SDL's own error box with a given caption and text,
// and returns when it is dismissed: what the end-to-end tests compare the
// program's box with, drawn by the same library on the same X server.
//
//   zentil-msgbox CAPTION TEXT     status 1 when SDL cannot show the box
#include <SDL.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: zentil-msgbox CAPTION TEXT\n", stderr);
        return 2;
    }
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, argv[1], argv[2], nullptr) != 0) {
        std::fprintf(stderr, "zentil-msgbox: %s\n", SDL_GetError());
        return 1;
    }
    return 0;
}
