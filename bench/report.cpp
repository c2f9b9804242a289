// The table of medians and targets, read from Google Benchmark's JSON by a
// small JSON reader of our own (the scripts need no other tool), and the
// peak-memory runner.
#include "report.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace bench {

namespace {

// ---- a JSON reader, enough for any well-formed file ----

struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    // An object's members, key i naming value i (a vector of pairs would
    // need Json complete here).
    std::vector<std::string> keys;
    std::vector<Json> values;

    const Json* Get(std::string_view key) const {
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key) return &values[i];
        return nullptr;
    }
    std::string Text(std::string_view key) const {
        const Json* v = Get(key);
        return v && v->kind == Kind::String ? v->text : std::string();
    }
};

class JsonReader {
public:
    explicit JsonReader(std::string_view text) : s_(text) {}

    Json Document() {
        Json value = Value(0);
        Space();
        if (i_ != s_.size()) Fail("text after the document");
        return value;
    }

private:
    [[noreturn]] void Fail(const char* what) const {
        throw std::runtime_error(std::string(what) + " at byte " + std::to_string(i_));
    }
    void Space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
    }
    bool Eat(char c) {
        Space();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    void Expect(char c) {
        if (!Eat(c)) Fail("unexpected character");
    }
    bool Word(std::string_view w) {
        if (s_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }

    Json Value(int depth) {
        if (depth > 64) Fail("nesting too deep");
        Space();
        if (i_ >= s_.size()) Fail("unexpected end");
        Json v;
        const char c = s_[i_];
        if (c == '{') {
            ++i_;
            v.kind = Json::Kind::Object;
            if (Eat('}')) return v;
            do {
                Space();
                std::string key = String();
                Expect(':');
                Json member = Value(depth + 1);
                v.keys.push_back(std::move(key));
                v.values.push_back(std::move(member));
            } while (Eat(','));
            Expect('}');
        } else if (c == '[') {
            ++i_;
            v.kind = Json::Kind::Array;
            if (Eat(']')) return v;
            do v.items.push_back(Value(depth + 1));
            while (Eat(','));
            Expect(']');
        } else if (c == '"') {
            v.kind = Json::Kind::String;
            v.text = String();
        } else if (Word("true")) {
            v.kind = Json::Kind::Bool;
            v.boolean = true;
        } else if (Word("false")) {
            v.kind = Json::Kind::Bool;
        } else if (Word("null")) {
        } else {
            v.kind = Json::Kind::Number;
            const std::string rest(s_.substr(i_, 64));
            char* end = nullptr;
            v.number = std::strtod(rest.c_str(), &end);
            if (end == rest.c_str()) Fail("not a value");
            i_ += std::size_t(end - rest.c_str());
        }
        return v;
    }

    std::string String() {
        if (i_ >= s_.size() || s_[i_] != '"') Fail("expected a string");
        ++i_;
        std::string out;
        while (true) {
            if (i_ >= s_.size()) Fail("unterminated string");
            const char c = s_[i_++];
            if (c == '"') return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) Fail("unterminated string");
            const char e = s_[i_++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u':
                // Names and units here are plain ASCII; anything else only
                // needs to be skipped.
                if (i_ + 4 > s_.size()) Fail("short \\u escape");
                i_ += 4;
                out += '?';
                break;
            default: out += e;
            }
        }
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

double Microseconds(double value, const std::string& unit) {
    if (unit == "ns") return value / 1000;
    if (unit == "ms") return value * 1000;
    if (unit == "s") return value * 1e6;
    return value;
}

struct Measured {
    double us;                   // median CPU time
    double wallUs;               // median of the time that passed
    bool wallTimed = false;      // timed by the time that passed
    double bytesPerSecond = -1;  // median, where the benchmark counts bytes
};
using Medians = std::map<std::string, Measured>;

// The medians of CPU time and of time passed, in microseconds, of each
// benchmark. Runs without repetitions have no aggregates; their one
// measurement stands in.
Medians MediansOf(const Json& document) {
    Medians medians, single;
    const Json* list = document.Get("benchmarks");
    if (!list || list->kind != Json::Kind::Array) throw std::runtime_error("no benchmarks in the file");
    for (const Json& b : list->items) {
        const Json* time = b.Get("cpu_time");
        const Json* wall = b.Get("real_time");
        if (!time || time->kind != Json::Kind::Number || !wall || wall->kind != Json::Kind::Number) continue;
        Measured m{Microseconds(time->number, b.Text("time_unit")), Microseconds(wall->number, b.Text("time_unit"))};
        if (const Json* rate = b.Get("bytes_per_second"); rate && rate->kind == Json::Kind::Number)
            m.bytesPerSecond = rate->number;
        std::string name = b.Text("run_name");
        if (name.empty()) name = b.Text("name");
        // The library names how a benchmark is timed at the end of its name;
        // the targets name the benchmark alone.
        for (const std::string suffix : {"/real_time", "/process_time"})
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                name.resize(name.size() - suffix.size());
                m.wallTimed = true;
            }
        if (b.Text("run_type") == "aggregate") {
            if (b.Text("aggregate_name") == "median") medians[name] = m;
        } else {
            single.emplace(name, m);
        }
    }
    for (const auto& [name, m] : single) medians.emplace(name, m);
    return medians;
}

struct Target {
    const char* name;
    const char* reference;  // null: a reference itself, no ratio
    double limit;
    // Compared by the time that passes, for code that shares its work with a
    // helper thread: its own CPU time would count one thread only.
    bool wall = false;
    // A ratio printed for information, no target: the reference swings too
    // much between runs to hold a figure against.
    bool information = false;
};

constexpr Target kTargets[] = {
    {"BM_MemcpyPage", nullptr, 0},
    {"BM_MemcpyFrame", nullptr, 0},
    {"BM_DrawBoard", "BM_MemcpyPage", 5.0},
    {"BM_DrawBoard", "BM_DrawBoard_SDL", 0.45},
    {"BM_DrawBoard_SDL", nullptr, 0},
    {"BM_BoardMove", "BM_BoardMove_Memcpy", 2.0},
    {"BM_BoardMove", "BM_BoardMove_SDL", 0, false, true},
    {"BM_BoardMove_Memcpy", nullptr, 0},
    {"BM_BoardMove_SDL", nullptr, 0},
    {"BM_PresentFull", "BM_Present_SDL", 0.6, true},
    {"BM_PresentFull", "BM_MemcpyFrame", 2.0, true},
    {"BM_PresentMove", "BM_Present_SDL", 0.05},
    {"BM_Present_SDL", nullptr, 0},
    {"BM_Activate", "BM_Activate_SDL", 0.8},
    {"BM_Activate_SDL", nullptr, 0},
};

std::string Time(double us) {
    char text[32];
    if (us >= 1000)
        std::snprintf(text, sizeof text, "%.2f ms", us / 1000);
    else
        std::snprintf(text, sizeof text, "%.2f us", us);
    return text;
}

// What the header needs from the JSON's context.
struct Context {
    std::string content, processor, level, levels;
    double cpus = 0, load = -1;
};

Context ContextOf(const Json& document) {
    Context c;
    const Json* context = document.Get("context");
    if (!context) return c;
    c.content = context->Text("content");
    c.processor = context->Text("processor");
    c.level = context->Text("blit loops");
    c.levels = context->Text("blit levels");
    if (const Json* cpus = context->Get("num_cpus"); cpus && cpus->kind == Json::Kind::Number) c.cpus = cpus->number;
    if (const Json* load = context->Get("load_avg"); load && load->kind == Json::Kind::Array && !load->items.empty())
        c.load = load->items[0].number;
    return c;
}

// The levels named in the context, narrowest first.
std::vector<std::string> Levels(const std::string& joined) {
    std::vector<std::string> levels;
    std::size_t from = 0;
    while (from < joined.size()) {
        const std::size_t comma = joined.find(", ", from);
        levels.push_back(joined.substr(from, comma - from));
        from = comma == std::string::npos ? joined.size() : comma + 2;
    }
    return levels;
}

// The machine the figures belong to: the processor, the blit level of the
// main table and the copy speed measured in the same run.
void PrintHeader(const Context& c, const Medians& medians) {
    std::printf("Processor:  %s", c.processor.empty() ? "not named in the results" : c.processor.c_str());
    if (c.cpus > 0) std::printf(", %d CPUs", int(c.cpus));
    if (c.load >= 0) std::printf(", load average %.2f as the run began", c.load);
    std::printf("\nBlit loops: %s in the main table", c.level.empty() ? "not named" : c.level.c_str());
    if (!c.levels.empty()) std::printf("; this processor has %s", c.levels.c_str());
    std::printf("\nCopy speed: ");
    const auto frame = medians.find("BM_MemcpyFrame");
    if (frame == medians.end() || frame->second.bytesPerSecond <= 0)
        std::printf("not measured in this run");
    else
        std::printf("memcpy of the 1.9 MB frame (800 x 600 x 4): %s, %.1f GB/s", Time(frame->second.us).c_str(),
                    frame->second.bytesPerSecond / 1e9);
    if (!c.content.empty()) std::printf("\nContent:    %s", c.content.c_str());
    std::printf("\n\n");
}

constexpr const char* kRowFormat = "%-9s %-18s %11s  %-27s %-9s %s\n";

// One row of a table: `measured` (t.name, or its run at another level) and
// its ratio to t.reference. Returns whether a target was met; a reference
// row and a ratio for information are no target and return nullopt.
std::optional<bool> PrintRow(const Medians& medians, const char* level, const std::string& measured, const Target& t) {
    const auto it = medians.find(measured);
    if (it == medians.end()) {
        const bool target = t.reference && !t.information;
        std::printf(kRowFormat, level, t.name, "not run", "", "", target ? "NO" : "");
        return target ? std::optional(false) : std::nullopt;
    }
    const auto timeOf = [&](const Measured& m) { return t.wall ? m.wallUs : m.us; };
    const std::string time = Time(timeOf(it->second)) + (t.wall ? "*" : "");
    if (!t.reference) {
        char passed[48] = "(reference)";
        if (it->second.wallTimed)
            std::snprintf(passed, sizeof passed, "(reference; %s passed)", Time(it->second.wallUs).c_str());
        std::printf(kRowFormat, level, t.name, time.c_str(), passed, "", "");
        return std::nullopt;
    }
    char ratio[64], limit[16] = "(info)";
    if (!t.information) std::snprintf(limit, sizeof limit, "<= %.2f", t.limit);
    const auto ref = medians.find(t.reference);
    if (ref == medians.end() || timeOf(ref->second) <= 0) {
        std::printf(kRowFormat, level, t.name, time.c_str(), "(no reference)", limit, t.information ? "" : "?");
        return t.information ? std::nullopt : std::optional(false);
    }
    const double r = timeOf(it->second) / timeOf(ref->second);
    std::snprintf(ratio, sizeof ratio, "%.3f x %s", r, t.reference);
    if (t.information) {
        std::printf(kRowFormat, level, t.name, time.c_str(), ratio, limit, "");
        return std::nullopt;
    }
    std::printf(kRowFormat, level, t.name, time.c_str(), ratio, limit, r <= t.limit ? "yes" : "NO");
    return r <= t.limit;
}

struct Tally {
    int met = 0, total = 0;
    void Add(std::optional<bool> row) {
        if (!row) return;
        ++total;
        met += *row;
    }
};

// What sharing the whole page's rows costs in CPU time, both threads
// counted, and what it gains against the calling thread alone.
void PrintThreadCost(const Medians& medians) {
    const auto full = medians.find("BM_PresentFull");
    if (full == medians.end()) return;
    std::printf("BM_PresentFull: %s passed, %s of CPU time in all its threads", Time(full->second.wallUs).c_str(),
                Time(full->second.us).c_str());
    if (const auto alone = medians.find("BM_PresentFull_OneThread"); alone != medians.end())
        std::printf("; %s passed on the calling thread alone", Time(alone->second.wallUs).c_str());
    std::printf("\n");
}

// Every level's runs of the benchmarks that have targets, against the
// same references; the main table's level is its plain-named runs.
// Prints nothing when the run measured only one level.
void PrintLevels(const Context& c, const Medians& medians) {
    const std::vector<std::string> levels = Levels(c.levels);
    if (levels.size() < 2) return;
    std::printf("\nEach blit level against the same references, measured in the same run\n\n");
    std::printf(kRowFormat, "level", "benchmark", "median", "ratio", "target", "met");
    std::string summary;
    for (const std::string& level : levels) {
        Tally tally;
        for (const Target& t : kTargets) {
            if (!t.reference) continue;
            const std::string measured = level == c.level ? t.name : std::string(t.name) + "/" + level;
            tally.Add(PrintRow(medians, level.c_str(), measured, t));
        }
        summary += (summary.empty() ? "" : ", ") + level + " " + std::to_string(tally.met) + " of " +
                   std::to_string(tally.total);
    }
    std::printf("\nTargets met per level: %s\n", summary.c_str());
}

}  // namespace

bool PrintTable(const std::string& jsonPath, long peakRssKib) {
    std::ifstream in(jsonPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "zentil-bench: cannot read %s\n", jsonPath.c_str());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Medians medians;
    Context context;
    try {
        const Json document = JsonReader(text.str()).Document();
        medians = MediansOf(document);
        context = ContextOf(document);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zentil-bench: %s: %s\n", jsonPath.c_str(), e.what());
        return false;
    }

    PrintHeader(context, medians);
    std::printf("Medians of CPU time; * the time that passed, against the same of the reference (the\n"
                "whole-page conversion shares its rows with a second thread)\n\n");
    std::printf(kRowFormat, "level", "benchmark", "median", "ratio", "target", "met");
    Tally tally;
    for (const Target& t : kTargets) tally.Add(PrintRow(medians, t.reference ? context.level.c_str() : "", t.name, t));
    if (peakRssKib >= 0) {
        const double mib = double(peakRssKib) / 1024;
        char value[32];
        std::snprintf(value, sizeof value, "%.1f MiB", mib);
        const bool ok = mib < 16;
        tally.Add(ok);
        std::printf(kRowFormat, "", "peak RSS replay", value, "(10 000 events)", "< 16 MiB", ok ? "yes" : "NO");
    }
    std::printf("\n%d of %d targets met\n", tally.met, tally.total);
    PrintThreadCost(medians);
    PrintLevels(context, medians);
    return true;
}

long PeakRssKib(const std::vector<std::string>& command) {
    if (command.empty()) return -1;
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    // Linux keeps the largest of the resident sets before and after exec,
    // so the figure is at least this process's own at the fork.
    return usage.ru_maxrss;
}

}  // namespace bench
