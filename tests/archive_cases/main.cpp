// zentil-archive-cases DEMO OUT: writes the table of board archives as
// OUT/NAME.zip, one for each case, and OUT/cases.tsv, a line for each:
// NAME, a tab, and the reason every program gives (nothing for a good one).
// The Wine tests and the page's tests hold their programs to it.
//
// zentil-archive-cases --zip FOLDER OUT.zip: the board files of FOLDER as an
// archive written by the project's own writer (for the page's bench).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "archive_cases.h"

int main(int argc, char** argv) {
    const bool zip = argc == 4 && std::string(argv[1]) == "--zip";
    if (argc != 3 && !zip) {
        std::fputs("usage: zentil-archive-cases DEMO OUT | --zip FOLDER OUT.zip\n", stderr);
        return 2;
    }
    try {
        if (zip) {
            const archive_cases::Bytes bytes = archive_cases::Zip(archive_cases::BoardFiles(argv[2]));
            std::ofstream out(argv[3], std::ios::binary);
            if (!out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())))
                throw std::runtime_error(std::string("cannot write ") + argv[3]);
            return 0;
        }
        const std::filesystem::path out = argv[2];
        std::filesystem::create_directories(out);
        std::ofstream table(out / "cases.tsv");
        for (const archive_cases::Case& c : archive_cases::Cases(argv[1])) {
            const archive_cases::Bytes bytes = c.make();
            std::ofstream(out / (std::string(c.name) + ".zip"), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            table << c.name << '\t' << c.reason << '\n';
        }
        if (!table.flush()) throw std::runtime_error("cannot write " + (out / "cases.tsv").string());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zentil-archive-cases: %s\n", e.what());
        return 1;
    }
    return 0;
}
