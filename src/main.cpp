// Program start: the command line, the board folder or archive, the
// application object, the one form, the message loop, and an exit status
// that tells whether an error was shown on the way.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/uZentil.h"
#include "archive/board_place.h"
#include "args/command_line.h"
#include "base/file_names.h"
#include "cli/console.h"
#include "cli/desktop.h"
#include "cli/options.h"
#include "cli/play_folder.h"
#include "cli/usage.h"
#include "platform/application.h"

namespace {

int Play(const backend::ScreenSettings& screen) {
    std::string error;
    std::unique_ptr<backend::Backend> display = cli::OpenDesktop(screen, error);
    if (!display) {
        std::fprintf(stderr, "zentil: %s\n", error.c_str());
        return cli::kExitNoDisplay;
    }
    backend::SetCurrent(display.get());
    int errorsShown = 0;
    {
        TApplication application;
        Application->Initialize();
        Application->CreateForm(HairForm);
        Application->Run();
        // The class library's shutdown destroys the form and its timer; the
        // form lets go of the display on its way out.
        application.DestroyForms();
        HairForm = nullptr;
        errorsShown = application.ErrorsShown();
    }
    backend::SetCurrent(nullptr);
    // The loop went on after each box, as it must, but a run that met an
    // error is no success to a script or a desktop launcher.
    return errorsShown > 0 ? cli::kExitErrorShown : cli::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    cli::UseStartingConsole();
    const cli::Options options = cli::ParseOptions(args::Words(argc, argv));
    switch (options.action) {
    case cli::Options::Action::Help: std::fputs(cli::UsageText().c_str(), stdout); return cli::kExitOk;
    case cli::Options::Action::Version: std::fputs(cli::VersionText().c_str(), stdout); return cli::kExitOk;
    case cli::Options::Action::Fail: return args::Mistake(cli::kProgramName, options.error);
    case cli::Options::Action::Play: break;
    }
    // Started with no FOLDER from a folder with nothing of a board in it (the
    // installed program run from one's home folder), the toy plays the demo
    // board installed beside it rather than stopping at the first missing
    // picture; it says so, since the player did not ask for it.
    std::optional<std::string> folder = options.folder;
    if (!folder) {
        std::error_code ec;
        if (const auto demo = cli::DemoInstead(std::filesystem::current_path(ec), cli::ProgramPath())) {
            std::fprintf(stderr, "zentil: %s\n", cli::DemoNote(*demo).c_str());
            folder = files::NameOf(*demo);
        }
    }
    // The files are read by bare name, so the folder is entered (or the
    // archive's board files are held) before anything opens; a wrong folder
    // or archive is told before a window flashes up.
    if (folder && archive::NamesArchive(*folder)) {
        if (const std::string refusal = archive::HoldBoardArchive(*folder); !refusal.empty()) {
            std::fprintf(stderr, "zentil: %s\n", refusal.c_str());
            return cli::kExitUsage;
        }
    } else if (folder && files::EnterFolder(*folder) != 0) {
        std::fprintf(stderr, "zentil: cannot enter folder '%s': %s\n", folder->c_str(), std::strerror(errno));
        return cli::kExitUsage;
    }
    return Play(options.screen);
}
