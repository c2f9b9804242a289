// The walk over zentil.dat: the program's text-file reader driven in the
// order the layout is read, asking after every number where it stood and
// whether it was one.
#include "layout_walk.h"

#include <algorithm>
#include <fstream>

#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/textfile.h"

namespace check {
namespace {

constexpr int kDataLines = kHairLines + kSignLines;
constexpr std::size_t kLineEndScanLimit = std::size_t(1) << 20;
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

// Line-end traps the reader passes over silently: it ends a line only at a
// CR, so lines that end in LF alone run together.
void CheckLineEnds(const std::string& fileName, std::vector<Finding>& findings) {
    // The program never reads past its eighteen lines; a file far longer
    // than a layout is only looked at as far as a layout could reach.
    std::ifstream in(fileName, std::ios::binary);
    std::string bytes(kLineEndScanLimit, '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(in.gcount()));
    int line = 1, loneLf = 0, firstLoneLf = 0;
    bool anyCr = false;
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1a'; ++i) {
        if (bytes[i] == '\r') anyCr = true;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
            if (!loneLf++) firstLoneLf = line;
        }
        if (bytes[i] == '\r' || (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))) ++line;
    }
    if (loneLf && !anyCr) {
        findings.push_back({"zentil.dat", 1, Severity::Error,
                            "the lines end in LF alone, which the program does not take as line ends: it reads the "
                            "whole file as the heading, so every number reads as 0 (save it with CR LF line ends)"});
    } else if (loneLf) {
        findings.push_back({"zentil.dat", firstLoneLf, Severity::Warning,
                            std::to_string(loneLf) + (loneLf == 1 ? " line ends" : " lines end") +
                                " in LF alone (the first is this one); the program joins such a line with the "
                                "next one (use CR LF line ends)"});
    }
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

LayoutWalk WalkLayout(const std::string& fileName, std::vector<Finding>& findings) {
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
                            "the program shows " + ShownMessage(e.ErrorCode) + " at start; no hair and no sign is read"});
        walk.message = true;
        return walk;
    }
    walk.opened = true;
    CheckLineEnds(fileName, findings);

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
                                    "the program shows " + ShownMessage(e.ErrorCode) + " at start: " + what + " (" +
                                        DataLineName(d) + ", number " + std::to_string(n + 1) + ": " +
                                        NumberName(d, n) + ")" + UnreadAfter(d)});
            }
        }
        file.SkipLine();
        if (failed) return walk;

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
    const bool allJoined = !findings.empty() && findings.back().line == 1 && read == 0 &&
                           findings.back().severity == Severity::Error;
    if (read < kAllNumbers && !allJoined) {
        int d = 0, counted = 0;
        while (d < kDataLines && counted + NumbersOn(d) <= read) counted += NumbersOn(d++);
        findings.push_back({"zentil.dat", 0, Severity::Warning,
                            "the file ends after " + std::to_string(read) + " of the " + std::to_string(kAllNumbers) +
                                " numbers; the rest (from " + DataLineName(d) + " on) read as 0"});
    }
    return walk;
}

}  // namespace check
