// Page screenshots for the replay driver and the demo.
#include "common/page_shot.h"

#include <array>
#include <vector>

#include "common/png_writer.h"

bool WritePageShot(HeadlessSession& session, bool hidden, const std::string& path, std::string& error) {
    const TRkScreen* screen = session.Form().FScreen.get();
    // A hidden shot reads the back page and a visible one the primary page; with no screen at all
    // there is no page.
    const IDirectDrawSurface* page = screen ? (hidden ? screen->FBack : screen->FPrimary) : nullptr;
    if (!page) {
        // Made once and kept: an 800 x 600 page of index 0 with a palette whose entries are all
        // zero, which is black.
        static const std::vector<std::uint8_t> black(800 * 600, 0);
        static const std::array<PALETTEENTRY, 256> none{};
        return WriteIndexedPng(path, black, 800, 600, none, error);
    }
    // The colours are the display palette in force at the moment of the shot.
    return WriteIndexedPng(path, page->Pixels(), page->Width(), page->Height(), screen->FDirectDraw->DisplayPalette(),
                           error);
}
