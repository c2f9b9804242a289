// Program start: the command line, the folder, the application object, the
// one form, the message loop.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/uZentil.h"
#include "args/command_line.h"
#include "backend/sdl/sdl_backend.h"
#include "cli/options.h"
#include "cli/usage.h"
#include "platform/application.h"

namespace {

int Play(const backend::ScreenSettings& screen) {
    std::string error;
    std::unique_ptr<backend::Backend> display = backend::CreateSdl(screen, error);
    if (!display) {
        std::fprintf(stderr, "zentil: %s\n", error.c_str());
        return cli::kExitNoDisplay;
    }
    backend::SetCurrent(display.get());
    {
        TApplication application;
        Application->Initialize();
        Application->CreateForm(HairForm);
        Application->Run();
        // The class library's shutdown destroys the form and its timer; the
        // form lets go of the display on its way out.
        application.DestroyForms();
        HairForm = nullptr;
    }
    backend::SetCurrent(nullptr);
    return cli::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    const cli::Options options = cli::ParseOptions(args::Words(argc, argv));
    switch (options.action) {
    case cli::Options::Action::Help: std::fputs(cli::UsageText().c_str(), stdout); return cli::kExitOk;
    case cli::Options::Action::Version: std::fputs(cli::VersionText().c_str(), stdout); return cli::kExitOk;
    case cli::Options::Action::Fail: return args::Mistake(cli::kProgramName, options.error);
    case cli::Options::Action::Play: break;
    }
    // The files are read by bare name, so the folder is entered before
    // anything opens; a wrong folder is told before a window flashes up.
    if (options.folder && chdir(options.folder->c_str()) != 0) {
        std::fprintf(stderr, "zentil: cannot enter folder '%s': %s\n", options.folder->c_str(), std::strerror(errno));
        return cli::kExitUsage;
    }
    return Play(options.screen);
}
