// Where things land: blits that would be refused (the display does not clip,
// so a copy that does not fit draws nothing, though the hit test still finds
// what is not drawn), the start button's reach, shapes drawn over the corner
// picture, and which black pixels of the hair sheet a click can reach.
#include <algorithm>
#include <array>
#include <vector>

#include "checks.h"
#include "common/session.h"

namespace check {
namespace {

using Wide = std::int64_t;  // room for any sum of two 32-bit numbers

Wide Width(const TRect& r) { return Wide(r.Right) - r.Left; }
Wide Height(const TRect& r) { return Wide(r.Bottom) - r.Top; }

std::string Describe(const TRect& r) {
    return "(left " + std::to_string(r.Left) + ", top " + std::to_string(r.Top) + ", " + std::to_string(Width(r)) +
           " x " + std::to_string(Height(r)) + ")";
}
std::string Describe(const TPoint& p) { return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")"; }

bool InsideSource(const TRect& r, const IDirectDrawSurface& source) {
    return r.Left >= 0 && r.Top >= 0 && r.Left <= r.Right && r.Top <= r.Bottom && r.Right <= source.Width() &&
           r.Bottom <= source.Height();
}

// Asks the display itself: the same copy onto the spare page-sized surface.
bool Refused(IDirectDrawSurface* spare, IDirectDrawSurface* source, const TRect& rect, TPoint at, DWORD flags) {
    return spare->BltFast(DWORD(at.X), DWORD(at.Y), source, &rect, flags) != DD_OK;
}

// How the board copies hair shapes: white see-through.
constexpr DWORD kShapeBlit = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT;

std::string SizeOf(const IDirectDrawSurface& s) { return std::to_string(s.Width()) + " x " + std::to_string(s.Height()); }

// A rectangle of a picture copied to one place: says why the copy is refused.
struct Copy {
    const char* what;   // "its first shape", ...
    int number;         // where the rectangle's numbers begin on the data line
    const TRect& rect;
    const char* place;  // "its first place", ...
    int placeNumber;
    TPoint at;
    std::string still = "";  // what a click can still do there when the copy is refused
};

// Where a click on each hair lands: its black pixels on the sheet, those a
// click can reach on the page, those on the corner picture's area (where
// the pointer cannot go), and the page points of the reachable ones.
struct HairReach {
    long long black = 0, reachable = 0, onCorner = 0;
    std::vector<std::size_t> points;
};

class Placement {
public:
    Placement(HeadlessSession& session, const LayoutWalk& walk, std::vector<Finding>& findings)
        : form_(session.Form()), walk_(walk), findings_(findings) {}

    void Run(Clicks& clicks) {
        if (!form_.FScreen || !form_.FScreen->FSpare) return;
        FindReach();
        CheckSigns();
        CheckButtonReach();
        CheckCorner();
        CheckHairShapes();
        CheckCornerCover();
        CheckClicks();
        CheckCovers();
        KeepClicks(clicks);
    }

private:
    bool Usable(int dataLine) const { return walk_.usable[std::size_t(dataLine)]; }

    void Add(int dataLine, int number, Severity severity, const std::string& text, Subject subject) {
        findings_.push_back({"zentil.dat", LineOf(walk_, dataLine, number), severity, text, subject});
    }

    // Reports the first reason each copy of one rectangle is refused: a
    // rectangle outside its picture spoils every place it goes to.
    void CheckCopies(int dataLine, IDirectDrawSurface* source, const char* sourceName, const std::vector<Copy>& copies,
                     DWORD flags, Subject subject) {
        const std::string who = DataLineName(dataLine) + ": ";
        std::vector<const TRect*> badRects;
        for (const Copy& c : copies) {
            if (!Refused(form_.FScreen->FSpare, source, c.rect, c.at, flags)) continue;
            if (!InsideSource(c.rect, *source)) {
                if (std::find(badRects.begin(), badRects.end(), &c.rect) != badRects.end()) continue;
                badRects.push_back(&c.rect);
                Add(dataLine, c.number, Severity::Error,
                    who + c.what + " " + Describe(c.rect) + " is not inside " + sourceName + " (" + SizeOf(*source) +
                        "), so it is never drawn" + c.still,
                    subject);
            } else {
                Add(dataLine, c.placeNumber, Severity::Error,
                    who + c.place + " " + Describe(c.at) + " puts " + c.what + " (" + std::to_string(Width(c.rect)) +
                        " x " + std::to_string(Height(c.rect)) + ") partly off the 800 x 600 page, so it is not drawn there" +
                        c.still,
                    subject);
            }
        }
    }

    void CheckSigns() {
        if (!form_.FSignSurface) return;
        // The start button is pressed where it stands, drawn or not.
        TPoint click;
        const std::string pressed = FindStartClick(form_, click)
                                        ? "; yet a click with the pointer's centre there still presses it, unseen"
                                        : "";
        for (int k = 1; k <= 3; ++k)
            if (Usable(kHairLines + k - 1))
                CheckCopies(kHairLines + k - 1, form_.FSignSurface, "napis.bmp",
                            {{"the cut-out", 0, form_.FSignRect[k], "its place", 4, form_.FSignPos[k], k == 3 ? pressed : ""}},
                            DDBLTFAST_WAIT, {Subject::Sign, k});
    }

    void CheckButtonReach() {
        TPoint click;
        if (!Usable(kHairLines + 2) || FindStartClick(form_, click)) return;
        const Wide W = form_.FTitleCursor ? form_.FTitleCursor->FWidth : 0;
        const Wide H = form_.FTitleCursor ? form_.FTitleCursor->FHeight : 0;
        Add(kHairLines + 2, 0, Severity::Error,
            "start button: the title pointer's centre (" + std::to_string(W / 2) + ", " + std::to_string(H / 2) +
                " from the corner of kurzor1.bmp) reaches columns " + std::to_string(W / 2) + " to " +
                std::to_string(std::max<Wide>(0, kPageWidth - W) + W / 2) + " and rows " + std::to_string(H / 2) + " to " +
                std::to_string(std::max<Wide>(0, kPageHeight - H) + H / 2) +
                " and is never strictly inside the button, so the board can never be opened",
            {Subject::Sign, 3});
    }

    void CheckCorner() {
        if (!form_.FBrkoSurface) return;
        if (!Refused(form_.FScreen->FSpare, form_.FBrkoSurface, TRect{0, 0, form_.FBrkoWidth, form_.FBrkoHeight}, {0, 0},
                     DDBLTFAST_WAIT))
            return;
        findings_.push_back({"brko.bmp", 0, Severity::Error,
                             "the corner picture (" + SizeOf(*form_.FBrkoSurface) +
                                 ") is larger than the 800 x 600 page, so it is never drawn",
                             {Subject::Corner, 0}});
    }

    // The hit test reads the sheet, not the page: a first shape that is not
    // drawn still toggles its hair where its black pixels would be.
    std::string StillClickable(int i) const {
        const long long reachable = reach_[std::size_t(i)].reachable;
        if (!reachable) return "";
        return "; yet " + std::to_string(reachable) + (reachable == 1 ? " black pixel" : " black pixels") +
               " of it on the page still toggle the hair when clicked, unseen";
    }

    // What the board draws of hair i, in its order: the first shape at its
    // first place, the second shape at its second place, and the first shape
    // again at its toggled place while the hair is toggled.
    std::vector<Copy> HairCopies(int i) const {
        const THairItem& h = form_.FHairs[i];
        return {{"its first shape", 0, h.ShapeA, "its first place", 10, h.PosA, StillClickable(i)},
                {"its second shape", 4, h.ShapeB, "its second place", 12, h.PosB},
                {"its first shape", 0, h.ShapeA, "its toggled place", 8, h.PosToggled}};
    }

    void CheckHairShapes() {
        if (!form_.FBrkiSurface) return;
        for (int i = 1; i <= 14; ++i)
            if (Usable(i - 1))
                CheckCopies(i - 1, form_.FBrkiSurface, "brki.bmp", HairCopies(i), kShapeBlit, {Subject::Hair, i});
    }

    // Hairs are drawn after the corner picture, so a shape placed on its
    // area covers it. A first shape whose black pixels lie there has the
    // click finding, which says so.
    void CheckCornerCover() {
        IDirectDrawSurface* sheet = form_.FBrkiSurface;
        if (!sheet || !form_.FBrkoSurface) return;
        for (int i = 1; i <= 14; ++i) {
            if (!Usable(i - 1)) continue;
            const std::vector<Copy> copies = HairCopies(i);
            for (std::size_t k = 0; k < copies.size(); ++k) {
                const Copy& c = copies[k];
                if (k == 0 && reach_[std::size_t(i)].onCorner) continue;
                if (Refused(form_.FScreen->FSpare, sheet, c.rect, c.at, kShapeBlit)) continue;
                const long long covered = CoveredCorner(*sheet, c.rect, c.at);
                if (!covered) continue;
                Add(i - 1, c.placeNumber, Severity::Warning,
                    DataLineName(i - 1) + ": " + c.place + " " + Describe(c.at) + " puts " + c.what + " over the corner picture (" +
                        std::to_string(form_.FBrkoWidth) + " x " + std::to_string(form_.FBrkoHeight) + "): " +
                        std::to_string(covered) + " of its pixels are drawn over it" +
                        (k == 2 ? " while the hair is toggled" : ""),
                    {Subject::Hair, i});
            }
        }
    }

    // The pixels of a drawn copy that are not see-through and land on the
    // corner picture's area.
    long long CoveredCorner(const IDirectDrawSurface& sheet, const TRect& rect, TPoint at) const {
        const Wide right = std::min<Wide>(Width(rect), Wide(form_.FBrkoWidth) - at.X);
        const Wide bottom = std::min<Wide>(Height(rect), Wide(form_.FBrkoHeight) - at.Y);
        long long covered = 0;
        for (Wide dy = 0; dy < bottom; ++dy) {
            const auto row = sheet.Row(int(rect.Top + dy));
            for (Wide dx = 0; dx < right; ++dx) covered += row[std::size_t(rect.Left + dx)] != sheet.KeyIndex();
        }
        return covered;
    }

    // The hit test reads the sheet: a click at a page point is a hit on the
    // lowest hair whose first shape, at its first place, is pure black there.
    // The pointer cannot enter the corner picture, so no click lands there.
    void FindReach() {
        reach_.assign(15, {});
        owner_.assign(std::size_t(kPageWidth) * kPageHeight, 0);
        IDirectDrawSurface* sheet = form_.FBrkiSurface;
        if (!sheet) return;
        const auto& palette = form_.FScreen->FDirectDraw->DisplayPalette();
        for (int i = 1; i <= 14; ++i) {
            const THairItem& h = form_.FHairs[i];
            HairReach& reach = reach_[std::size_t(i)];
            // Only the part of the shape that lies on the sheet can read black.
            const Wide left = std::max<Wide>(h.ShapeA.Left, 0), top = std::max<Wide>(h.ShapeA.Top, 0);
            const Wide right = std::min<Wide>(h.ShapeA.Right, sheet->Width());
            const Wide bottom = std::min<Wide>(h.ShapeA.Bottom, sheet->Height());
            for (Wide sy = top; sy < bottom; ++sy) {
                const auto row = sheet->Row(int(sy));
                for (Wide sx = left; sx < right; ++sx) {
                    const PALETTEENTRY& e = palette[row[std::size_t(sx)]];
                    if (e.peRed || e.peGreen || e.peBlue) continue;
                    ++reach.black;
                    const Wide x = Wide(h.PosA.X) + (sx - h.ShapeA.Left), y = Wide(h.PosA.Y) + (sy - h.ShapeA.Top);
                    if (x < 0 || y < 0 || x >= kPageWidth || y >= kPageHeight) continue;
                    if (x < form_.FBrkoWidth && y < form_.FBrkoHeight) {
                        ++reach.onCorner;
                        continue;
                    }
                    const std::size_t at = std::size_t(y) * kPageWidth + std::size_t(x);
                    ++reach.reachable;
                    reach.points.push_back(at);
                    if (!owner_[at]) owner_[at] = std::uint8_t(i);
                }
            }
        }
    }

    void CheckClicks() {
        if (!form_.FBrkiSurface) return;
        const auto& palette = form_.FScreen->FDirectDraw->DisplayPalette();
        bool anyBlack = false;
        for (const PALETTEENTRY& e : palette) anyBlack |= e.peRed == 0 && e.peGreen == 0 && e.peBlue == 0;
        if (!anyBlack) return;  // the palette's finding covers every hair
        for (int i = 1; i <= 14; ++i)
            if (Usable(i - 1)) ReportClicks(i, reach_[std::size_t(i)]);
    }

    // A hair drawn later covers what earlier hairs drew: where its second
    // shape, in a colour other than black, lies over another hair's
    // clickable black pixel, that pixel is hidden but a click there still
    // toggles the other hair (the hit test reads the sheet, not the page).
    // The places drawn when the board opens count, first shapes included,
    // since a later one may cover the second shape in turn. (A first shape
    // over a lower hair's stroke is how hairs cross; where their black
    // pixels meet, the click finding speaks.)
    void CheckCovers() {
        IDirectDrawSurface* sheet = form_.FBrkiSurface;
        if (!sheet) return;
        const auto& palette = form_.FScreen->FDirectDraw->DisplayPalette();
        // The copy drawn last at each page point: hair * 2 + 0 for a first shape, + 1 for a second.
        std::vector<std::uint8_t> drawn(owner_.size(), 0);
        for (int i = 1; i <= 14; ++i) {
            const std::vector<Copy> copies = HairCopies(i);
            for (std::size_t k = 0; k < 2; ++k)
                if (!Refused(form_.FScreen->FSpare, sheet, copies[k].rect, copies[k].at, kShapeBlit))
                    Paint(*sheet, copies[k].rect, copies[k].at, std::uint8_t(i * 2 + int(k)), drawn);
        }
        // covered[by][hair]: the hair's clickable pixels hair by's second shape hides.
        std::array<std::array<long long, 15>, 15> covered{};
        std::array<long long, 15> clickable{};
        for (std::size_t at = 0; at < owner_.size(); ++at) {
            const int owner = owner_[at];
            if (!owner) continue;
            ++clickable[std::size_t(owner)];
            const int by = drawn[at] / 2;
            if (drawn[at] % 2 == 0 || by == owner) continue;
            const THairItem& h = form_.FHairs[by];
            const int x = int(at % kPageWidth), y = int(at / kPageWidth);
            const auto row = sheet->Row(h.ShapeB.Top + y - h.PosB.Y);
            const PALETTEENTRY& e = palette[row[std::size_t(h.ShapeB.Left + x - h.PosB.X)]];
            if (e.peRed || e.peGreen || e.peBlue) ++covered[std::size_t(by)][std::size_t(owner)];
        }
        for (int by = 1; by <= 14; ++by) {
            if (!Usable(by - 1)) continue;
            const Copy second = HairCopies(by)[1];
            for (int owner = 1; owner <= 14; ++owner) {
                const long long count = covered[std::size_t(by)][std::size_t(owner)];
                if (!count) continue;
                Add(by - 1, second.placeNumber, Severity::Warning,
                    DataLineName(by - 1) + ": " + second.place + " " + Describe(second.at) + " puts " + second.what +
                        " over " + std::to_string(count) + " of the " + std::to_string(clickable[std::size_t(owner)]) +
                        " clickable black pixels of hair " + std::to_string(owner) +
                        ", which hide under it yet still toggle hair " + std::to_string(owner) + " when clicked",
                    {Subject::Hair, by});
            }
        }
    }

    // Marks the page points where a keyed copy of `rect` at `at` draws
    // (those not see-through) with `mark`.
    static void Paint(const IDirectDrawSurface& sheet, const TRect& rect, TPoint at, std::uint8_t mark,
                      std::vector<std::uint8_t>& drawn) {
        for (int dy = 0; dy < rect.Bottom - rect.Top; ++dy) {
            const auto row = sheet.Row(rect.Top + dy);
            for (int dx = 0; dx < rect.Right - rect.Left; ++dx)
                if (row[std::size_t(rect.Left + dx)] != sheet.KeyIndex())
                    drawn[std::size_t(at.Y + dy) * kPageWidth + std::size_t(at.X + dx)] = mark;
        }
    }

    // For each hair, the middle one of the page points where a click toggles
    // it (no lower hair takes it); and the start click.
    void KeepClicks(Clicks& clicks) const {
        TPoint start;
        if (FindStartClick(form_, start)) clicks.start = start;
        for (int i = 1; i <= 14; ++i) {
            std::vector<std::size_t> own;
            for (std::size_t at : reach_[std::size_t(i)].points)
                if (owner_[at] == i) own.push_back(at);
            if (own.empty()) continue;
            const std::size_t at = own[own.size() / 2];
            clicks.hairs[std::size_t(i - 1)] = TPoint{std::int32_t(at % kPageWidth), std::int32_t(at / kPageWidth)};
        }
    }

    void ReportClicks(int i, const HairReach& reach) {
        const long long black = reach.black, reachable = reach.reachable, onCorner = reach.onCorner;
        const int line = i - 1;
        const Subject subject{Subject::Hair, i};
        const std::string who = "hair " + std::to_string(i) + ": ";
        if (black == 0) {
            Add(line, 0, Severity::Error, who + "its first shape has no pure black pixel, so it can never be clicked",
                subject);
            return;
        }
        if (reachable == 0) {
            Add(line, 10, Severity::Error,
                who + "none of its " + std::to_string(black) +
                    " black pixels can be clicked: they lie on the corner picture's area, where the pointer cannot "
                    "go, or off the page",
                subject);
            return;
        }
        if (onCorner)
            Add(line, 10, Severity::Warning,
                who + std::to_string(onCorner) + " of its " + std::to_string(black) +
                    " black pixels lie on the corner picture, drawn over it, where the pointer cannot go",
                subject);
        long long shadowed = 0;
        std::vector<int> by;
        for (std::size_t at : reach.points)
            if (owner_[at] != i) {
                ++shadowed;
                if (std::find(by.begin(), by.end(), owner_[at]) == by.end()) by.push_back(owner_[at]);
            }
        if (!shadowed) return;
        std::sort(by.begin(), by.end());
        std::string others;
        for (std::size_t k = 0; k < by.size(); ++k)
            others += (k ? (k + 1 == by.size() ? " and " : ", ") : "") + std::to_string(by[k]);
        const std::string lower = (by.size() == 1 ? "hair " : "hairs ") + others;
        if (shadowed == reachable) {
            Add(line, 10, Severity::Error,
                who + "every black pixel it shows lies on a black pixel of " + lower +
                    ", which the lower number wins, so it can never be clicked",
                subject);
            return;
        }
        Add(line, 10, Severity::Warning,
            who + std::to_string(shadowed) + " of its " + std::to_string(reachable) + " clickable black pixels (" +
                std::to_string((shadowed * 100 + reachable / 2) / reachable) + "%) lie on black pixels of " + lower +
                ", which " + (by.size() == 1 ? "takes" : "take") + " those clicks (the lower number wins)",
            subject);
    }

    THairForm& form_;
    const LayoutWalk& walk_;
    std::vector<Finding>& findings_;
    std::vector<HairReach> reach_;       // hair i at [i]
    std::vector<std::uint8_t> owner_;    // the hair a click at each page point toggles, 0 for none
};

}  // namespace

bool FindStartClick(const THairForm& form, TPoint& click) {
    // The pointer stays where the system pointer can go: its picture is kept
    // inside the page at the right and the bottom, so clicks come at 0 to
    // 800 - W and 0 to 600 - H; the test is on the picture's centre.
    const Wide W = form.FTitleCursor ? form.FTitleCursor->FWidth : 0;
    const Wide H = form.FTitleCursor ? form.FTitleCursor->FHeight : 0;
    const Wide PX = form.FSignPos[3].X, PY = form.FSignPos[3].Y;
    const Wide Wb = Width(form.FSignRect[3]), Hb = Height(form.FSignRect[3]);
    const Wide lowX = std::max(PX + 1, W / 2), highX = std::min(PX + Wb - 1, std::max<Wide>(0, kPageWidth - W) + W / 2);
    const Wide lowY = std::max(PY + 1, H / 2), highY = std::min(PY + Hb - 1, std::max<Wide>(0, kPageHeight - H) + H / 2);
    if (lowX > highX || lowY > highY) return false;
    // The middle of the reachable part of the button.
    click = {std::int32_t((lowX + highX) / 2 - W / 2), std::int32_t((lowY + highY) / 2 - H / 2)};
    return true;
}

void CheckPlacement(HeadlessSession& session, const LayoutWalk& walk, std::vector<Finding>& findings, Clicks& clicks) {
    Placement(session, walk, findings).Run(clicks);
}

}  // namespace check
