// See-through white: the pointers and the hair shapes are drawn with their
// palette's white left out. A picture with none of it is drawn as an opaque
// box over the board, which is rarely what its author drew.
#include <string>

#include "checks.h"

namespace check {
namespace {

// Pixels of a rectangle of a keyed surface that are its see-through index.
long long SeeThrough(const IDirectDrawSurface& surface, const TRect& r) {
    long long count = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (std::uint8_t v : surface.Row(y).subspan(std::size_t(r.Left), std::size_t(r.Right - r.Left)))
            count += v == surface.KeyIndex();
    return count;
}

TRect Whole(const IDirectDrawSurface& surface) { return {0, 0, surface.Width(), surface.Height()}; }

std::string Size(std::int64_t w, std::int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

void CheckPointer(const TRkSprite* sprite, const char* file, const char* screen, std::vector<Finding>& findings) {
    if (!sprite || !sprite->FImage || sprite->FImage->KeyIndex() < 0) return;
    if (SeeThrough(*sprite->FImage, Whole(*sprite->FImage))) return;
    findings.push_back({file, 0, Severity::Warning,
                        std::string("no pixel is see-through: none is the ") + screen +
                            " palette's white, so the pointer is drawn as an opaque " +
                            Size(sprite->FWidth, sprite->FHeight) + " box"});
}

bool InsideSheet(const TRect& r, const IDirectDrawSurface& sheet) {
    return r.Left >= 0 && r.Top >= 0 && r.Left < r.Right && r.Top < r.Bottom && r.Right <= sheet.Width() &&
           r.Bottom <= sheet.Height();
}

void CheckSheet(const THairForm& form, const LayoutWalk& walk, std::vector<Finding>& findings) {
    const IDirectDrawSurface* sheet = form.FBrkiSurface;
    if (!sheet || sheet->KeyIndex() < 0) return;
    if (!SeeThrough(*sheet, Whole(*sheet))) {
        findings.push_back({"brki.bmp", 0, Severity::Warning,
                            "no pixel is see-through: none is the board palette's white, so every hair shape is "
                            "drawn as an opaque box"});
        return;
    }
    for (int i = 1; i <= 14; ++i) {
        if (!walk.usable[std::size_t(i - 1)]) continue;
        const THairItem& h = form.FHairs[i];
        const struct {
            const char* what;
            const TRect& rect;
            int number;
        } shapes[] = {{"first", h.ShapeA, 0}, {"second", h.ShapeB, 4}};
        for (const auto& shape : shapes) {
            // A shape outside the sheet is never drawn; its finding is the placement's.
            if (!InsideSheet(shape.rect, *sheet) || SeeThrough(*sheet, shape.rect)) continue;
            findings.push_back({"zentil.dat", LineOf(walk, i - 1, shape.number), Severity::Warning,
                                DataLineName(i - 1) + ": its " + shape.what +
                                    " shape has no see-through white, so it is drawn as an opaque " +
                                    Size(std::int64_t(shape.rect.Right) - shape.rect.Left,
                                         std::int64_t(shape.rect.Bottom) - shape.rect.Top) +
                                    " box",
                                {Subject::Hair, i}});
        }
    }
}

}  // namespace

void CheckSeeThrough(const THairForm& form, const LayoutWalk& walk, std::vector<Finding>& findings) {
    CheckPointer(form.FTitleCursor.get(), "kurzor1.bmp", "title", findings);
    CheckPointer(form.FBoardCursor.get(), "kurzor2.bmp", "board", findings);
    CheckSheet(form, walk, findings);
}

}  // namespace check
