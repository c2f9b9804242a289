// Program start: the application object, the one form, the message loop.
#include <cstdio>
#include <memory>
#include <string>

#include "app/uZentil.h"
#include "backend/sdl/sdl_backend.h"
#include "platform/application.h"

int main() {
    std::string error;
    std::unique_ptr<backend::Backend> display = backend::CreateSdl(error);
    if (!display) {
        std::fprintf(stderr, "zentil: %s\n", error.c_str());
        return 1;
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
    return 0;
}
