// Runs the program on the headless backend inside the board folder, as a
// player would: start, first pointer move, start click. What it read and drew
// is what the checks look at.
#include <algorithm>

#include "checks.h"
#include "common/in_folder.h"
#include "common/session.h"

namespace check {
namespace {

Page Shot(HeadlessSession& session) {
    Page page;
    const TRkScreen* screen = session.Form().FScreen.get();
    if (!screen || !screen->FPrimary) {
        page.pixels.assign(std::size_t(kPageWidth) * kPageHeight, 0);
        return page;
    }
    const auto pixels = screen->FPrimary->Pixels();
    page.pixels.assign(pixels.begin(), pixels.end());
    page.palette = screen->FDirectDraw->DisplayPalette();
    return page;
}

// Shows the title and opens the board. When no click can press the start
// button, it is pressed through a stand-in button covering the page, so
// that the board is still loaded and drawn by the program itself.
void PlayToTheBoard(HeadlessSession& session, Result& result) {
    THairForm& form = session.Form();
    TPoint click;
    const bool reachable = FindStartClick(form, click);
    if (!reachable) click = {kPageWidth / 2, kPageHeight / 2};
    session.Move(click.X, click.Y);
    result.title = Shot(session);
    result.titlePointer = {form.FMouseX, form.FMouseY};

    const TRect buttonRect = form.FSignRect[3];
    const TPoint buttonPos = form.FSignPos[3];
    if (!reachable) {
        form.FSignRect[3] = {0, 0, kPageWidth, kPageHeight};
        form.FSignPos[3] = {0, 0};
        const std::int32_t W = form.FTitleCursor ? form.FTitleCursor->FWidth : 0;
        const std::int32_t H = form.FTitleCursor ? form.FTitleCursor->FHeight : 0;
        click = {kPageWidth / 2 - W / 2, kPageHeight / 2 - H / 2};
    }
    session.Down(TMouseButton::mbLeft, click.X, click.Y);
    form.FSignRect[3] = buttonRect;
    form.FSignPos[3] = buttonPos;
    result.board = Shot(session);
}

// A folder without a single board file is no broken board: seven
// messages about it would hide what the player meets there.
Finding NoBoardHere(const std::string& shownAtStart) {
    return {"", 0, Severity::Error,
            "the folder holds none of the board's seven files (zentil.dat and six pictures): zentil started here "
            "with no FOLDER plays the demo board installed with it instead; named as its FOLDER, it shows \"" +
                shownAtStart + "\" at start"};
}

void KeepGeometry(const THairForm& form, Result& result) {
    result.hairs = form.FHairs;
    result.signRect = form.FSignRect;
    result.signPos = form.FSignPos;
    result.cornerWidth = form.FBrkoWidth;
    result.cornerHeight = form.FBrkoHeight;
    result.pointerWidth = form.FTitleCursor ? form.FTitleCursor->FWidth : 0;
    result.pointerHeight = form.FTitleCursor ? form.FTitleCursor->FHeight : 0;
}

}  // namespace

int Result::Count(Severity severity) const {
    return int(std::count_if(findings.begin(), findings.end(), [&](const Finding& f) { return f.severity == severity; }));
}

bool Result::Marked(Subject subject) const {
    return std::any_of(findings.begin(), findings.end(), [&](const Finding& f) { return f.subject == subject; });
}

Result CheckFolder(const std::filesystem::path& folder) {
    const InFolder inside(folder);
    return CheckBoard();
}

Result CheckBoard() {
    Result result;
    std::vector<Finding> pictureFindings;
    std::string titleFailure;
    const Pictures pictures = ReadPictures(pictureFindings, titleFailure);
    const LayoutWalk walk = WalkLayout("zentil.dat", result.findings, titleFailure);
    result.findings.insert(result.findings.end(), pictureFindings.begin(), pictureFindings.end());
    result.programMessage = walk.message || pictures.size() < 6;
    const bool noBoard = FolderHoldsNoBoard();

    HeadlessSession session;
    session.Start();
    const std::string firstMessage = session.Backend().Messages().empty() ? "" : session.Backend().Messages().front();
    // The start stops at the first file that fails; the layout is read here
    // all the same so that everything after it can be checked too.
    try {
        session.Form().LoadLayout("zentil.dat");
    } catch (const std::exception&) {
        // Its finding is the walk's.
    }
    PlayToTheBoard(session, result);
    session.Backend().Messages().clear();
    KeepGeometry(session.Form(), result);

    CheckColours(pictures, result, result.findings);
    CheckSeeThrough(session.Form(), walk, result.findings);
    CheckPlacement(session, walk, result.findings, result.clicks);
    if (noBoard) result.findings = {NoBoardHere(firstMessage)};
    return result;
}

std::string FormatFinding(const Finding& f) {
    std::string where = f.file;
    if (f.line > 0) where += ":" + std::to_string(f.line);
    if (!where.empty()) where += ": ";
    return where + (f.severity == Severity::Error ? "error: " : "warning: ") + f.text;
}

std::string Summary(const std::string& folder, const Result& result) {
    const int errors = result.Count(Severity::Error), warnings = result.Count(Severity::Warning);
    if (!errors && !warnings) return folder + ": clean, nothing found";
    std::string text = folder + ": " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
                       std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
    if (result.programMessage) text += "; the program shows a message for these files";
    return text;
}

int ExitStatus(const Result& result) {
    if (result.programMessage) return 2;
    return result.findings.empty() ? 0 : 1;
}

}  // namespace check
