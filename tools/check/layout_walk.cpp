// The walk over zentil.dat: the program's text-file reader driven in the
// order the layout is read, asking after every number where it stood and
// whether it was one.
#include "layout_walk.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <span>
#include <vector>

#include "checks.h"
#include "platform/application.h"
#include "platform/board_source.h"
#include "platform/exceptions.h"
#include "platform/textfile.h"

namespace check {
namespace {

constexpr int kDataLines = kHairLines + kSignLines;
constexpr std::size_t kScanWindow = std::size_t(1) << 16;
constexpr std::uintmax_t kScanLimit = std::uintmax_t(1) << 26;
constexpr int kAllNumbers = kHairLines * kHairNumbers + kSignLines * kSignNumbers;

int NumbersOn(int dataLine) { return dataLine < kHairLines ? kHairNumbers : kSignNumbers; }

const char* const kHairNumberNames[kHairNumbers] = {
    "left of the first shape",  "top of the first shape",  "width of the first shape",  "height of the first shape",
    "left of the second shape", "top of the second shape", "width of the second shape", "height of the second shape",
    "x of the toggled place",   "y of the toggled place",  "x of the first place",      "y of the first place",
    "x of the second place",    "y of the second place"};
const char* const kSignNumberNames[kSignNumbers] = {"left in napis.bmp", "top in napis.bmp", "width", "height",
                                                    "x on the page",     "y on the page"};

std::string NumberName(int dataLine, int number) {
    return dataLine < kHairLines ? kHairNumberNames[number] : kSignNumberNames[number];
}

// The program's message box text for a text-file error code.
std::string ShownMessage(int code) { return "\"" + MessageBoxText(InOutErrorMessage(code)) + "\""; }

// What is left unread after data line d fails.
std::string UnreadAfter(int dataLine) {
    if (dataLine < kHairLines - 1) return "; the lines after it (from hair " + std::to_string(dataLine + 2) + " on) are not read";
    if (dataLine < kDataLines - 1) return "; the sign lines after it are not read";
    return "";
}

// What the bytes of the file say beside what the reader makes of them:
// line ends as an editor counts them, the first line, and where the file
// ends for the reader.
struct FileBytes {
    std::string firstLine;  // line 1 up to its line end, as an editor shows it
    int loneLf = 0, firstLoneLf = 0;
    bool anyCr = false;
    bool ctrlZ = false;           // the file ends at a byte 26, not at its last byte
    std::uintmax_t endByte = 0;   // that byte 26, or the last byte, counted from 1
    int endLine = 1;              // the editor line that byte is on
};

// Goes over the file's bytes a window at a time, in order.
class ByteScan {
public:
    // False once the file has ended for the reader (at a Ctrl-Z).
    bool Feed(std::span<const char> window) {
        for (const char b : window) {
            ++at_;
            file_.endByte = at_;
            // The LF of a CR LF is on the line its CR ended.
            if (b != '\n' || previous_ != '\r') file_.endLine = line_;
            if (b == '\x1a') {
                file_.ctrlZ = true;
                return false;
            }
            const bool loneLf = b == '\n' && previous_ != '\r';
            if (b == '\r') file_.anyCr = true;
            if (loneLf && !file_.loneLf++) file_.firstLoneLf = line_;
            if (b == '\r' || b == '\n') firstLineDone_ = true;
            else if (!firstLineDone_ && file_.firstLine.size() < kScanWindow) file_.firstLine += b;
            if (b == '\r' || loneLf) ++line_;
            previous_ = b;
        }
        return true;
    }
    std::uintmax_t Scanned() const { return at_; }
    const FileBytes& File() const { return file_; }

private:
    FileBytes file_;
    std::uintmax_t at_ = 0;
    int line_ = 1;
    bool firstLineDone_ = false;
    char previous_ = '\0';
};

FileBytes ScanBytes(const std::string& fileName) {
    // The program never reads past its eighteen lines; a file far longer
    // than a layout is only looked at as far as a layout could reach.
    ByteScan scan;
    if (const std::vector<std::uint8_t>* held = board_source::HeldFile(fileName)) {
        scan.Feed({reinterpret_cast<const char*>(held->data()), std::min<std::size_t>(held->size(), kScanLimit)});
        return scan.File();
    }
    std::ifstream in(fileName, std::ios::binary);
    std::vector<char> window(kScanWindow);
    while (scan.Scanned() < kScanLimit && in.read(window.data(), std::streamsize(window.size())).gcount() > 0 &&
           scan.Feed({window.data(), std::size_t(in.gcount())})) {
    }
    return scan.File();
}

// Line-end traps the reader passes over silently: it ends a line only at a
// CR, so lines that end in LF alone run together. True when every line does.
bool CheckLineEnds(const FileBytes& file, std::vector<Finding>& findings) {
    if (file.loneLf && !file.anyCr) {
        findings.push_back({"zentil.dat", 1, Severity::Error,
                            "the lines end in LF alone, which the program does not take as line ends: it reads the "
                            "whole file as the heading, so every number reads as 0 (save it with CR LF line ends)"});
        return true;
    }
    if (file.loneLf)
        findings.push_back({"zentil.dat", file.firstLoneLf, Severity::Warning,
                            std::to_string(file.loneLf) + (file.loneLf == 1 ? " line ends" : " lines end") +
                                " in LF alone (the first is this one); the program joins such a line with the "
                                "next one (use CR LF line ends)"});
    return false;
}

// A first line that reads as a data line: the heading is missing, and the
// program skips the first hair line in its place.
bool HeadingMissing(const FileBytes& file) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.firstLine.data());
    TextFile line;
    line.OpenMemory({bytes, file.firstLine.size()});
    for (int n = 0; n < kSignNumbers; ++n) {
        line.ReadInteger();
        if (line.Token().empty()) return false;
        try {
            line.Check();
        } catch (const EInOutError&) {
            return false;
        }
    }
    return true;
}

// The number (0-based, over all data lines) where the start button's width
// and height stand: a file that ends before them leaves the button 0 wide
// or high.
constexpr int kButtonSizeEnd = kHairLines * kHairNumbers + 2 * kSignNumbers + 4;

void ReportEarlyEnd(const FileBytes& file, int read, std::vector<Finding>& findings) {
    int d = 0, counted = 0;
    while (d < kDataLines && counted + NumbersOn(d) <= read) counted += NumbersOn(d++);
    const std::string where = file.ctrlZ ? "at byte " + std::to_string(file.endByte) + ", a Ctrl-Z (code 26)"
                                         : "at its last byte, byte " + std::to_string(file.endByte);
    const std::string button = read < kButtonSizeEnd
                                   ? "so the start button is 0 wide or high and the board can never be opened"
                                   : "so the start button's place reads as 0";
    findings.push_back({"zentil.dat", file.endLine, Severity::Error,
                        "the file ends here " + where + ", with " + std::to_string(read) + " of its " +
                            std::to_string(kAllNumbers) + " numbers read: from " + DataLineName(d) + ", number " +
                            std::to_string(read - counted + 1) + " on, every number reads as 0, " + button});
}

}  // namespace

std::string DataLineName(int dataLine) {
    static const char* const signs[kSignLines] = {"sign frame 1", "sign frame 2", "start button"};
    return dataLine < kHairLines ? "hair " + std::to_string(dataLine + 1) : signs[dataLine - kHairLines];
}

int LineOf(const LayoutWalk& walk, int dataLine, int number) {
    if (dataLine < 0 || dataLine >= int(walk.lines.size())) return 0;
    const auto& numbers = walk.lines[std::size_t(dataLine)];
    if (number >= 0 && number < int(numbers.size()) && numbers[std::size_t(number)]) return numbers[std::size_t(number)];
    return numbers.empty() ? 0 : numbers[0];
}

LayoutWalk WalkLayout(const std::string& fileName, std::vector<Finding>& findings, const std::string& failsBefore) {
    LayoutWalk walk;
    walk.lines.assign(kDataLines, {});
    walk.usable.assign(kDataLines, false);
    TextFile file;
    try {
        file.Open(fileName);
        file.Check();
        file.SkipLine();
        file.Check();
    } catch (const EInOutError& e) {
        findings.push_back({"zentil.dat", 0, Severity::Error,
                            Shows(ShownMessage(e.ErrorCode), "at start", failsBefore) +
                                "; no hair and no sign is read" + InPlaceOf(fileName)});
        walk.message = true;
        return walk;
    }
    walk.opened = true;
    const FileBytes bytes = ScanBytes(fileName);
    const bool allJoined = CheckLineEnds(bytes, findings);
    // Without its heading every line is read as the one before it; what
    // follows from that (spilled numbers, an early end) is this one mistake.
    const bool headingMissing = !allJoined && HeadingMissing(bytes);
    if (headingMissing)
        findings.push_back({"zentil.dat", 1, Severity::Error,
                            "line 1 holds numbers, but the program skips line 1 whole as the heading: the heading "
                            "line is missing, so hair 1 is read from line 2, every later line one line early, and the "
                            "lines at the end read as 0 (put a heading line first)"});

    int read = 0;  // numbers that came from the file, not from its end
    for (int d = 0; d < kDataLines; ++d) {
        bool failed = false;
        for (int n = 0; n < NumbersOn(d); ++n) {
            file.ReadInteger();
            const bool fromFile = !file.Token().empty();
            walk.lines[std::size_t(d)].push_back(fromFile ? file.TokenLine() : 0);
            read += fromFile;
            try {
                file.Check();  // at once, to know which token it was; the program checks at the line's end
            } catch (const EInOutError& e) {
                // The first failure of a line is the one to mend; the program reports once per line.
                if (failed) continue;
                failed = true;
                walk.message = true;
                std::string what = e.ErrorCode == 106 ? "\"" + file.Token() + "\" is no number" : "the file cannot be read";
                findings.push_back({"zentil.dat", file.TokenLine(), Severity::Error,
                                    Shows(ShownMessage(e.ErrorCode), "at start", failsBefore) + ": " + what + " (" +
                                        DataLineName(d) + ", number " + std::to_string(n + 1) + ": " +
                                        NumberName(d, n) + ")" + UnreadAfter(d)});
            }
        }
        file.SkipLine();
        if (failed) return walk;
        if (headingMissing) continue;

        const auto& lines = walk.lines[std::size_t(d)];
        walk.usable[std::size_t(d)] = std::any_of(lines.begin(), lines.end(), [](int line) { return line > 0; });
        const int first = lines.front(), last = *std::max_element(lines.begin(), lines.end());
        if (first && last != first) {
            int onFirst = 0;
            while (onFirst < int(lines.size()) && lines[std::size_t(onFirst)] == first) ++onFirst;
            findings.push_back({"zentil.dat", first, Severity::Warning,
                                DataLineName(d) + ": the line holds " + std::to_string(onFirst) + " of its " +
                                    std::to_string(lines.size()) + " numbers; the rest are taken from line " +
                                    std::to_string(lines[std::size_t(onFirst)]) +
                                    " on, and what follows them on their line is skipped"});
        }
    }
    // An LF-only file already has its finding; every number reads as 0 there.
    if (read < kAllNumbers && !allJoined && !headingMissing) ReportEarlyEnd(bytes, read, findings);
    return walk;
}

}  // namespace check
