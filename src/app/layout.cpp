// LoadLayout: reads the layout file into the hairs and the sign cut-outs.
#include "app/uZentil.h"

#include "app/wrap32.h"
#include "platform/textfile.h"

namespace {

void ReadRect(TextFile& file, TRect& r) {
    // Width and height go into Right and Bottom until the line is checked.
    r.Left = file.ReadInteger();
    r.Top = file.ReadInteger();
    r.Right = file.ReadInteger();
    r.Bottom = file.ReadInteger();
}

void ReadPoint(TextFile& file, TPoint& p) {
    p.X = file.ReadInteger();
    p.Y = file.ReadInteger();
}

void SizeToCorner(TRect& r) {
    r.Right = WrapAdd(r.Left, r.Right);
    r.Bottom = WrapAdd(r.Top, r.Bottom);
}

}  // namespace

void THairForm::LoadLayout(const std::string& FileName) {
    // Every field is stored the moment its number is read, so an error that
    // leaves here keeps what the lines before it (and the failing line) gave.
    // The file is closed on every path, an early error included: `file`'s
    // destructor closes it when a Check throws.
    TextFile file;
    file.Open(FileName);
    file.Check();
    file.SkipLine();  // the heading
    file.Check();

    for (THairItem& hair : FHairs) {
        ReadRect(file, hair.ShapeA);
        ReadRect(file, hair.ShapeB);
        // The second copy's place comes before the two ordinary places.
        ReadPoint(file, hair.PosToggled);
        ReadPoint(file, hair.PosA);
        ReadPoint(file, hair.PosB);
        file.SkipLine();
        file.Check();
        SizeToCorner(hair.ShapeA);
        SizeToCorner(hair.ShapeB);
        hair.Toggled = false;
    }

    for (int k = 1; k <= FSignRect.size(); ++k) {
        ReadRect(file, FSignRect[k]);
        ReadPoint(file, FSignPos[k]);
        file.SkipLine();
        file.Check();
    }
    // Only now: an error in any sign line leaves every sign rectangle read so
    // far holding its width and height.
    for (TRect& r : FSignRect) SizeToCorner(r);

    file.Close();
    file.Check();
}
