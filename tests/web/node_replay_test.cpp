// The replay driver built for Node against the native one: the same demo
// content from the generator built both ways, and the whole demo session
// played through both with every state line and every shot alike.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/png_reader.h"
#include "../fixtures.h"

namespace {

namespace fs = std::filesystem;

// Every path below is joined onto one of these two build folders, given as macros at build time.
const fs::path Native = ZENTIL_BINARY_DIR;
const fs::path Web = ZENTIL_WEB_BUILD_DIR;

// An unopenable file reads as an empty string, which the content test rejects.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The demo session with the program's state printed after every shot.
std::string WithStates(const std::string& script) {
    std::string out;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        out += line + "\n";
        // rfind at position 0 is a starts-with test, so "shot a.png" becomes "shot a.png\nstate\n"
        // and the state is printed right after each shot.
        if (line.rfind("shot ", 0) == 0) out += "state\n";
    }
    return out;
}

// Runs a shell command; its standard output, and its status in `status`.
std::string Shell(const std::string& command, int& status) {
    std::string out;
    // If the shell cannot be started, the output is empty and status keeps whatever value the
    // caller left in it.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    // Reading goes on until fread returns 0, so output of any length is gathered in 4096-byte
    // pieces.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int raw = pclose(pipe);
    // A command killed by a signal reports -1, so only a normal exit with code 0 passes the checks
    // below.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

TEST(NodeReplay, DemoContentIsTheSameFromBothBuilds) {
    const char* files[] = {"zentil.dat", "napis.bmp", "kurzor1.bmp", "kurzor2.bmp", "brko.bmp", "brki.bmp", "tekstura.bmp"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const std::string native = Slurp(Native / "demo-content" / name), web = Slurp(Web / "demo" / name);
        // Without this, two missing files would read as equal empty strings and pass.
        ASSERT_FALSE(native.empty());
        EXPECT_TRUE(native == web) << "the browser build's demo content differs";
    }
}

TEST(NodeReplay, DemoSessionPlaysAlikeThroughBothDrivers) {
    const fs::path content = Native / "demo-content";
    fixtures::TempDir native, node;
    int status = -1;
    // The same session for both, each with its own folder for the shots.
    const std::string script = Shell("'" + (Native / "zentil-demo-script").string() + "' '" + content.string() + "' '" +
                                       native.Path().string() + "'",
                                   status);
    ASSERT_EQ(status, 0);
    fixtures::WriteText(native / "session.replay", WithStates(script));
    const std::string nodeScript = Shell("'" + (Native / "zentil-demo-script").string() + "' '" + content.string() +
                                           "' '" + node.Path().string() + "'",
                                       status);
    ASSERT_EQ(status, 0);
    fixtures::WriteText(node / "session.replay", WithStates(nodeScript));

    // Both drivers get the same content folder through -C and differ only in the script's shot
    // folder.
    const std::string nativeOut = Shell("'" + (Native / "zentil-replay").string() + "' -C '" + content.string() + "' '" +
                                          (native / "session.replay") + "'",
                                      status);
    ASSERT_EQ(status, 0);
    const std::string nodeOut = Shell("node '" + (Web / "zentil-replay.js").string() + "' -C '" + content.string() +
                                        "' '" + (node / "session.replay") + "'",
                                    status);
    ASSERT_EQ(status, 0) << nodeOut;
    // This shows that the output holds state lines, so the comparison below is not between two
    // empty outputs.
    EXPECT_NE(nativeOut.find("{\"FInTitle\""), std::string::npos) << "the session prints state lines";
    EXPECT_EQ(nodeOut, nativeOut) << "the state lines and messages differ";

    int shots = 0;
    // Each native shot is matched by file name in Node's folder; a shot missing there fails the
    // read.
    for (const auto& entry : fs::directory_iterator(native.Path())) {
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++shots;
        IndexedFrame a, b;
        std::string error;
        ASSERT_TRUE(ReadIndexedPng(entry.path().string(), a, error)) << error;
        ASSERT_TRUE(ReadIndexedPng((node.Path() / entry.path().filename()).string(), b, error)) << error;
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_TRUE(a.pixels == b.pixels) << "the pixels differ";
        EXPECT_TRUE(a.palette == b.palette) << "the palettes differ";
    }
    // Requiring more than 20 shots stops a session that took few or none from passing.
    EXPECT_GT(shots, 20) << "the demo session takes its shots";
}

}  // namespace
