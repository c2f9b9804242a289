// One line of JSON describing the form, its display objects and what the
// program asked of the machine.
#include "common/state_json.h"

#include <sstream>

namespace {
// These are JSON's own literals, written without quotes.
const char* Bool(bool b) { return b ? "true" : "false"; }

// A rectangle is written as the array [Left,Top,Right,Bottom].
std::string Rect(const TRect& r) {
    std::ostringstream out;
    out << '[' << r.Left << ',' << r.Top << ',' << r.Right << ',' << r.Bottom << ']';
    return out.str();
}

std::string Point(const TPoint& p) {
    std::ostringstream out;
    out << '[' << p.X << ',' << p.Y << ']';
    return out.str();
}

// With no sprite the value is JSON null. FSaveCount goes through int so that it prints as digits.
std::string Sprite(const TRkSprite* s) {
    if (!s) return "null";
    std::ostringstream out;
    out << "{\"FImage\":" << Bool(s->FImage) << ",\"FX\":" << s->FX << ",\"FY\":" << s->FY << ",\"FWidth\":" << s->FWidth << ",\"FHeight\":" << s->FHeight
        << ",\"FSaveCount\":" << int(s->FSaveCount) << '}';
    return out.str();
}
}  // namespace

// The keys come out in the fixed order written here, all on one line with no line end.
std::string StateJson(HeadlessSession& session) {
    THairForm& f = session.Form();
    std::ostringstream out;
    // OnIdle reports only whether a handler is set, not which one.
    out << "{\"FInTitle\":" << Bool(f.FInTitle) << ",\"FFreshPage\":" << Bool(f.FFreshPage)
        << ",\"FSignFrame\":" << f.FSignFrame << ",\"FMouseX\":" << f.FMouseX << ",\"FMouseY\":" << f.FMouseY
        << ",\"SignTimer\":{\"Enabled\":" << Bool(f.SignTimer->Enabled()) << ",\"Interval\":" << f.SignTimer->Interval()
        << "},\"OnIdle\":" << Bool(bool(session.App().OnIdle)) << ",\"Cursor\":" << f.Cursor() << ",\"FHairs\":[";
    // FHairs is read from index 1 through 14, and FSignRect and FSignPos below from 1 through 3,
    // so index 0 is never written.
    for (int i = 1; i <= 14; ++i) {
        const THairItem& h = f.FHairs[i];
        // A comma goes before every element except the first, which keeps the array valid JSON.
        if (i > 1) out << ',';
        out << "{\"ShapeA\":" << Rect(h.ShapeA) << ",\"ShapeB\":" << Rect(h.ShapeB) << ",\"PosA\":" << Point(h.PosA)
            << ",\"PosB\":" << Point(h.PosB) << ",\"PosToggled\":" << Point(h.PosToggled)
            << ",\"Toggled\":" << Bool(h.Toggled) << '}';
    }
    out << "],\"FSignRect\":[";
    for (int k = 1; k <= 3; ++k) out << (k > 1 ? "," : "") << Rect(f.FSignRect[k]);
    out << "],\"FSignPos\":[";
    for (int k = 1; k <= 3; ++k) out << (k > 1 ? "," : "") << Point(f.FSignPos[k]);
    out << "],\"FBrkoWidth\":" << f.FBrkoWidth << ",\"FBrkoHeight\":" << f.FBrkoHeight
        << ",\"FTextureWidth\":" << f.FTextureWidth << ",\"FTextureHeight\":" << f.FTextureHeight
        << ",\"FScreen\":" << Bool(bool(f.FScreen)) << ",\"FSignSurface\":" << Bool(f.FSignSurface)
        << ",\"FBrkiSurface\":" << Bool(f.FBrkiSurface) << ",\"FBrkoSurface\":" << Bool(f.FBrkoSurface)
        << ",\"FTextureSurface\":" << Bool(f.FTextureSurface) << ",\"FTitleCursor\":" << Sprite(f.FTitleCursor.get())
        << ",\"FBoardCursor\":" << Sprite(f.FBoardCursor.get()) << ",\"CursorPos\":";
    // CursorPos is the last point the program warped the pointer to, or null if it never did.
    // SetCursorPosCalls counts every warp.
    if (auto warp = session.Backend().LastWarp())
        out << Point(*warp);
    else
        out << "null";
    out << ",\"SetCursorPosCalls\":" << session.Backend().WarpCount() << '}';
    return out.str();
}
