// Holds the backend chosen at program start.
#include "backend/backend.h"

#include <cstdio>
#include <cstdlib>

namespace backend {

static Backend* current = nullptr;

Backend& Current() {
    if (!current) {
        std::fputs("zentil: no backend was set before the platform was used\n", stderr);
        std::abort();
    }
    return *current;
}

void SetCurrent(Backend* backend) { current = backend; }

}  // namespace backend
