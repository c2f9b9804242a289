// The desktop windows' shared words about monitors.
#include "backend/desktop_window.h"

namespace backend {

std::string NoSuchDisplay(int display, int monitors) {
    return "no display " + std::to_string(display) + ": this screen has " + std::to_string(monitors) +
           (monitors == 1 ? " monitor" : " monitors") + ", counted from 0";
}

}  // namespace backend
