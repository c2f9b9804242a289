// The GNU-style scan: each word is an operand, "--", a long option or a
// cluster of short options.
#include "args/gnu_args.h"

namespace args {

namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// One pass over the words. next_ is shared with LongOption and ShortOptions, which may take the
// following word as a value. Setting scan_.error ends the pass.
class Scanner {
public:
    Scanner(std::span<const std::string_view> words, std::span<const OptionRule> rules) : words_(words), rules_(rules) {}

    ArgScan Run() {
        bool optionsEnded = false;
        // next_ is advanced inside the body, and further by any option that takes the next word.
        for (next_ = 0; next_ < words_.size() && scan_.error.empty();) {
            const std::string_view word = words_[next_++];
            // Empty words, a lone "-", words not starting with '-' and every word after "--" are
            // operands; "--" itself is recorded nowhere.
            if (optionsEnded || word.size() < 2 || word[0] != '-')
                scan_.items.push_back({-1, word});
            else if (word == "--")
                optionsEnded = true;
            else if (word.substr(0, 2) == "--")
                LongOption(word.substr(2));
            else
                ShortOptions(word.substr(1));
        }
        return std::move(scan_);
    }

private:
    // An exact name wins; otherwise a prefix of exactly one name stands for it.
    int FindLong(std::string_view name) {
        // found is -1 for no match, the rule's index for one prefix match, and -2 for several. An
        // exact name returns at once even when longer names share it: with "col" and "color",
        // "--col" means col.
        int found = -1;
        std::string candidates;
        for (std::size_t i = 0; i < rules_.size(); ++i) {
            const std::string_view full = rules_[i].longName;
            if (full.empty() || full.substr(0, name.size()) != name) continue;
            if (full == name) return int(i);
            found = found == -1 ? int(i) : -2;
            candidates += " " + Quoted(Dashed(rules_[i]));
        }
        // The candidates appear in rule order. The error is set here, so LongOption only has to
        // return on -2.
        if (found == -2) scan_.error = "option " + Quoted("--" + std::string(name)) + " is ambiguous; possibilities:" + candidates;
        return found;
    }

    void LongOption(std::string_view text) {
        // Only the first '=' splits the word, so the value may hold more, and "--out=" gives an
        // empty value.
        const std::size_t equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        const int option = FindLong(name);
        if (option == -2) return;
        if (option < 0) {
            scan_.error = "unrecognized option " + Quoted("--" + std::string(name));
            return;
        }
        const OptionRule& rule = rules_[std::size_t(option)];
        if (equals != std::string_view::npos) {
            if (!rule.takesValue)
                scan_.error = "option " + Quoted(Dashed(rule)) + " doesn't allow an argument";
            else
                scan_.items.push_back({option, text.substr(equals + 1)});
        } else if (rule.takesValue) {
            // The next word is taken whatever it holds: in "--out --help", "--help" is the value.
            if (next_ == words_.size())
                scan_.error = "option " + Quoted(Dashed(rule)) + " requires an argument";
            else
                scan_.items.push_back({option, words_[next_++]});
        } else {
            scan_.items.push_back({option, {}});
        }
    }

    // "-ab" is "-a -b"; a short option taking a value takes the rest of the
    // word ("-CDIR") or else the next word.
    void ShortOptions(std::string_view cluster) {
        for (std::size_t at = 0; at < cluster.size(); ++at) {
            int option = -1;
            // There is no break, so when several rules share a short name the last one wins.
            for (std::size_t i = 0; i < rules_.size(); ++i)
                if (rules_[i].shortName != 0 && rules_[i].shortName == cluster[at]) option = int(i);
            if (option < 0) {
                // Only the offending character is quoted: "-x" gives "invalid option -- 'x'".
                scan_.error = "invalid option -- " + Quoted(cluster.substr(at, 1));
                return;
            }
            if (!rules_[std::size_t(option)].takesValue) {
                scan_.items.push_back({option, {}});
                continue;
            }
            // In "-vCDIR", v is a flag and C takes "DIR". The loop ends after any option taking a
            // value, because the rest of the cluster or the next word has become its value.
            if (at + 1 < cluster.size())
                scan_.items.push_back({option, cluster.substr(at + 1)});
            else if (next_ < words_.size())
                scan_.items.push_back({option, words_[next_++]});
            else
                scan_.error = "option requires an argument -- " + Quoted(cluster.substr(at, 1));
            return;
        }
    }

    std::span<const std::string_view> words_;
    std::span<const OptionRule> rules_;
    std::size_t next_ = 0;
    ArgScan scan_;
};

}  // namespace

ArgScan ScanArgs(std::span<const std::string_view> words, std::span<const OptionRule> rules) {
    return Scanner(words, rules).Run();
}

// Ignores the short name; a rule without a long name gives just "--".
std::string Dashed(const OptionRule& rule) { return "--" + std::string(rule.longName); }

}  // namespace args
