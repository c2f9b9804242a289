// The title pictures: a neon sign reading ZENTIL that blinks between a calm
// jade glow and a warm gold glow, a rounded START button, and an arrow pointer.
#include <cmath>

#include "font.h"
#include "palette.h"
#include "paste.h"
#include "pictures.h"

namespace demo {
namespace {

// The sheet stacks two sign frames and then the button, so it is 600 wide and 472 tall.
constexpr int kSignWidth = 600, kSignHeight = 200;
constexpr int kButtonWidth = 200, kButtonHeight = 72;
const Colour kBlack{0, 0, 0};

struct NeonLook {
    Colour edge, core, halo;
    float reach, strength;
    // The calm look uses 0.7 and the warm look 0.15.
    float shade;  // how dark the tubes' shadow on the board is; a bright glow drowns it
};

void PaintScrew(Canvas& c, Vec at) {
    const Circle head{at, 5.5f};
    c.FillColour(Grown(head, 1.0f), Rgb8(10, 10, 20));
    // The blend is (dx + dy + 8) / 16, so the top-left (dx + dy = -8) is lightest and the
    // bottom-right (+8) darkest.
    c.Fill(head, [at](Vec p, float) { return Mix(Rgb8(210, 216, 230), Rgb8(60, 66, 86), Clamp01((p.x - at.x + p.y - at.y + 8) / 16)); });
    Strokes slot;
    slot.Add({{at.x - 3.2f, at.y + 3.2f}, {at.x + 3.2f, at.y - 3.2f}}, 0.8f);
    c.FillColour(slot, Rgb8(36, 40, 56));
}

// Each layer paints over the ones before it, so the order matters: the board, the inner panel, the
// screws, then the tube shadow, two glows, a dark rim, the tube body and a highlight.
Canvas PaintSign(const NeonLook& look) {
    Canvas c(kSignWidth, kSignHeight, kBlack);
    const RoundBox board{{300, 100}, {294, 94}, 24};
    c.Fill(board, [](Vec p, float) { return Mix(Rgb8(150, 160, 210), Rgb8(30, 34, 62), Clamp01((p.x / 600 + p.y / 200) * 0.5f)); });
    c.Fill(Grown(board, -3.0f), [](Vec p, float) {
        // a faint vignette keeps the middle of the board lit by the tubes
        const float edge = Clamp01(std::abs(p.x - 300) / 320 + std::abs(p.y - 100) / 180);
        return Mix(Ramp({Rgb8(34, 40, 86), Rgb8(16, 19, 48), Rgb8(9, 10, 30)}, p.y / 200), Rgb8(6, 7, 20), edge * 0.6f);
    });
    for (Vec at : {Vec{24, 22}, Vec{576, 22}, Vec{24, 178}, Vec{576, 178}}) PaintScrew(c, at);

    const TextStyle style{15, 4.6f, 1.7f};
    // x = (600 - text width) / 2 centres the word.
    Strokes tubes = TextStrokes("ZENTIL", {(kSignWidth - TextWidth("ZENTIL", style)) / 2, 34}, style);
    std::vector<Vec> wave;  // one calm wavy hair under the word
    for (int i = 0; i <= 80; ++i) {
        const float t = float(i) / 80;
        // The wave has 81 points with x from 190 to 410; sin(πt) brings both ends back to y 164,
        // and sin(3πt) gives it one and a half waves.
        wave.push_back({190 + 220 * t, 164 + 7 * std::sin(t * 2 * kPi * 1.5f) * std::sin(t * kPi)});
    }
    tubes.Add(wave, 3.2f);
    // The same region is passed to every tube layer below.
    const Region near = tubes.Around(32);

    c.FillColour(Moved(tubes, {4, 5}), Rgb8(3, 3, 10), look.shade, 4, near);
    c.Glow(tubes, look.halo, look.reach, look.strength, near);
    // The inner glow uses 0.35 of the reach and a colour halfway between halo and core.
    c.Glow(tubes, Mix(look.halo, look.core, 0.5f), look.reach * 0.35f, look.strength, near);
    c.FillColour(Grown(tubes, 1.2f), Mix(look.edge, kBlack, 0.55f), 1, 1, near);
    // The weight is 0 where d ≥ 0, giving the edge colour, and 1 where d ≤ -radius, giving the
    // core colour; the power 0.7 spreads the core colour outward.
    c.Fill(tubes, [&](Vec, float d) { return Mix(look.edge, look.core, std::pow(Clamp01(-d / style.radius), 0.7f)); }, 1, 1, near);
    // The highlight is the tubes shrunk by 3.4 and moved 1.3 up and left, drawn near-white at
    // 0.55.
    c.FillColour(Moved(Grown(tubes, -3.4f), {-1.3f, -1.3f}), Rgb8(255, 252, 240), 0.55f, 1, near);
    return c;
}

Canvas PaintButton() {
    Canvas c(kButtonWidth, kButtonHeight, kBlack);
    const RoundBox pill{{100, 34}, {94, 28}, 28};
    c.FillColour(Moved(pill, {0, 4}), Rgb8(70, 12, 18), 0.8f, 4);
    c.FillColour(Grown(pill, 2.0f), Rgb8(60, 8, 14));
    // The pill spans y 6 to 62 (centre 34, half-height 28), so (y - 6) / 56 runs from 0 to 1
    // across it.
    c.Fill(pill, [](Vec p, float) { return Ramp({Rgb8(255, 176, 156), Rgb8(238, 98, 82), Rgb8(168, 36, 44)}, (p.y - 6) / 56); });
    c.FillColour(RoundBox{{100, 18}, {78, 8}, 8}, Rgb8(255, 222, 206), 0.4f, 3);

    const TextStyle style{6, 2.5f, 1.7f};
    const Strokes text = TextStrokes("START", {(kButtonWidth - TextWidth("START", style)) / 2, 16}, style);
    c.FillColour(Moved(text, {1, 2}), Rgb8(110, 20, 32), 0.9f);
    c.FillColour(text, Rgb8(255, 248, 230));
    return c;
}

Canvas PaintArrow() {
    Canvas c(32, 32, kBlack, 0.0f);
    const Polygon arrow{{{2, 2}, {2, 25}, {7.8f, 19.8f}, {12.2f, 28.6f}, {16.6f, 26.6f}, {12.4f, 18.0f}, {19.8f, 17.6f}}};
    c.FillColour(Grown(arrow, 1.4f), kBlack);
    // The ramp follows (y + 0.3x) / 30, so the arrow shades from its top-left tip toward its tail.
    c.Fill(arrow, [](Vec p, float) { return Ramp({Rgb8(255, 250, 228), Rgb8(255, 212, 110), Rgb8(226, 140, 44)}, (p.y + p.x * 0.3f) / 30); });
    Strokes shine;
    shine.Add({{4.2f, 7}, {4.2f, 19}}, 0.7f);
    c.FillColour(shine, Rgb8(255, 250, 232), 0.8f);
    return c;
}

}  // namespace

TitlePictures MakeTitlePictures(const Palette& palette) {
    TitlePictures out;
    out.frame1 = {0, 0, kSignWidth, kSignHeight};
    out.frame2 = {0, kSignHeight, kSignWidth, kSignHeight};
    out.button = {0, 2 * kSignHeight, kButtonWidth, kButtonHeight};
    // The sheet starts as index 0, so the 400 columns to the right of the button stay 0.
    out.sheet = Blank(kSignWidth, 2 * kSignHeight + kButtonHeight, 0);
    const NeonLook calm{Rgb8(18, 120, 116), Rgb8(150, 240, 220), Rgb8(30, 150, 140), 16, 0.28f, 0.7f};
    // Compared with the calm look, the warm look has a wider reach (28 against 16), a stronger
    // glow (0.55 against 0.28) and a fainter shadow (0.15 against 0.7).
    const NeonLook warm{Rgb8(250, 130, 40), Rgb8(255, 250, 214), Rgb8(255, 140, 50), 28, 0.55f, 0.15f};
    Paste(out.sheet, Quantise(PaintSign(calm), palette, false), out.frame1.left, out.frame1.top);
    Paste(out.sheet, Quantise(PaintSign(warm), palette, false), out.frame2.left, out.frame2.top);
    Paste(out.sheet, Quantise(PaintButton(), palette, false), out.button.left, out.button.top);
    // The pointer is quantised on its own, with `true` where the sheet's pictures pass `false`.
    out.pointer = Quantise(PaintArrow(), palette, true);
    return out;
}

}  // namespace demo
