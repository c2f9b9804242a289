// A command line over the GNU-style scan: the program's options, then the
// two every program takes; and the words said in answer.
#include "args/command_line.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

#include "args/version.h"

namespace args {

namespace {

// The two options every program takes go after the program's own rules, so their indices are
// rules.size() and rules.size() + 1, the values of `help` and `version` below.
constexpr OptionRule kHelp{"help", 'h', false};
constexpr OptionRule kVersion{"version", 0, false};

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

#ifdef _WIN32
// Windows gives argv in the narrow code page, which cannot spell every
// name; the words are taken from the wide command line instead, in UTF-8
// like everywhere else, and kept for the program's lifetime.
std::vector<std::string_view> Words(int, char**) {
    // Built once, on the first call, and kept in a static so the returned views stay valid; later
    // calls return views of the same strings. The loop starts at 1 to skip the program's name, as
    // argv + 1 does on other platforms.
    static const std::vector<std::string> kept = [] {
        std::vector<std::string> words;
        int count = 0;
        wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
        for (int i = 1; wide && i < count; ++i) {
            // With -1 as the input length the count includes the terminating null, so the word is
            // sized one less; a failed conversion gives 0 and so an empty word.
            const int length = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            std::string word(std::size_t(length > 0 ? length - 1 : 0), '\0');
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, word.data(), length, nullptr, nullptr);
            words.push_back(std::move(word));
        }
        LocalFree(wide);
        return words;
    }();
    return {kept.begin(), kept.end()};
}
#else
std::vector<std::string_view> Words(int argc, char** argv) {
    // Without this guard, argv + 1 would lie past argv + argc.
    if (argc < 1) return {};
    return {argv + 1, argv + argc};
}
#endif

CommandLine ReadCommandLine(std::span<const std::string_view> words, std::span<const OptionRule> rules,
                            OperandCount count) {
    // A copy, so the two common rules can be appended without touching the caller's rules.
    std::vector<OptionRule> all(rules.begin(), rules.end());
    all.push_back(kHelp);
    all.push_back(kVersion);
    const std::size_t help = rules.size(), version = rules.size() + 1;
    const ArgScan scan = ScanArgs(words, all);

    CommandLine line;
    for (const ArgItem& item : scan.items) {
        // An operand beyond count.max ends the reading at once, naming that word. With max 1, "a
        // b" stops at 'b'. The default max never stops it.
        if (item.option < 0 && line.operands.size() == count.max) {
            line.action = CommandLine::Action::Mistake;
            line.error = "extra operand " + Quoted(item.value);
            return line;
        }
        if (item.option < 0) {
            line.operands.push_back(item.value);
        } else if (std::size_t(item.option) == help) {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (std::size_t(item.option) == version) {
            line.action = CommandLine::Action::Version;
            return line;
        } else {
            line.options.push_back(item);
        }
    }
    // A scan error wins over the operand count, which is checked only when every word was
    // understood. Extra operands were caught in the loop, so only a missing one can show up here.
    line.error = scan.error.empty() ? OperandCountError(line.operands, count) : scan.error;
    if (!line.error.empty()) line.action = CommandLine::Action::Mistake;
    return line;
}

std::string OperandCountError(std::span<const std::string_view> operands, OperandCount count) {
    // operands[count.max] is the first operand too many. With min 2 and the single operand "a",
    // the result is "missing operand after 'a'".
    if (operands.size() > count.max) return "extra operand " + Quoted(operands[count.max]);
    if (operands.size() >= count.min) return {};
    if (operands.empty()) return "missing operand";
    return "missing operand after " + Quoted(operands.back());
}

int Answer(const Program& program, const CommandLine& line) {
    switch (line.action) {
    // fwrite prints the usage byte for byte with no newline added; the version line gets its
    // newline here.
    case CommandLine::Action::Help: std::fwrite(program.usage.data(), 1, program.usage.size(), stdout); return 0;
    case CommandLine::Action::Version: std::printf("%s\n", VersionLine(program.name).c_str()); return 0;
    case CommandLine::Action::Mistake: return Mistake(program.name, line.error);
    // A line to be run prints nothing and gives 0.
    case CommandLine::Action::Run: break;
    }
    return 0;
}

std::string MistakeText(std::string_view program, std::string_view what) {
    // For example ("zentil-check", "missing operand") gives "zentil-check: missing operand\nTry
    // 'zentil-check --help'.\n".
    return std::string(program) + ": " + std::string(what) + "\nTry '" + std::string(program) + " --help'.\n";
}

int Mistake(std::string_view program, std::string_view what) {
    std::fputs(MistakeText(program, what).c_str(), stderr);
    return kExitUsage;
}

}  // namespace args
