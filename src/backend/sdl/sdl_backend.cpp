// PLACEHOLDER until the SDL backend lands.
#include "backend/sdl/sdl_backend.h"

namespace backend {
std::unique_ptr<Backend> CreateSdl(std::string& error) {
    error = "the SDL backend is not built yet";
    return nullptr;
}
}  // namespace backend
