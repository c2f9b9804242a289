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
        cli::Complain("zentil: " + error + "\n");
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
    case cli::Options::Action::Fail:
        cli::Complain(args::MistakeText(cli::kProgramName, options.error));
        return cli::kExitUsage;
    case cli::Options::Action::Play: break;
    }
    // Started with no FOLDER from a folder with nothing of a board in it (the
    // installed program run from one's home folder), the toy plays the demo
    // board installed beside it rather than stopping at the first missing
    // picture; it says so, since the player did not ask for it.
    std::optional<std::string> folder = options.folder;
    if (!folder) {
        std::error_code ec;
        const std::filesystem::path current = std::filesystem::current_path(ec);
        if (const auto demo = cli::DemoInstead(current, cli::ProgramPath())) {
            std::fprintf(stderr, "zentil: %s\n", cli::DemoNote(*demo).c_str());
            folder = files::NameOf(*demo);
        } else if (!cli::ErrorsSeen() && !cli::HoldsBoardFile(current)) {
            // Started from Explorer with nothing of a board anywhere near
            // (the program opened from inside its zip, copied alone to a
            // temporary folder): each picture's box and a black screen
            // would say nothing of what to do.
            cli::Complain("zentil: " + cli::NoBoardNote(current, cli::ProgramPath()) + "\n");
            return cli::kExitNoDisplay;
        }
    }
    // The files are read by bare name, so the folder is entered (or the
    // archive's board files are held) before anything opens; a wrong folder
    // or archive is told before a window flashes up.
    if (folder && archive::NamesArchive(*folder)) {
        if (const std::string refusal = archive::HoldBoardArchive(*folder); !refusal.empty()) {
            cli::Complain("zentil: " + refusal + "\n");
            return cli::kExitUsage;
        }
    } else if (folder && files::EnterFolder(*folder) != 0) {
        cli::Complain("zentil: cannot enter folder '" + *folder + "': " + std::strerror(errno) + "\n");
        return cli::kExitUsage;
    }
    return Play(options.screen);
}
