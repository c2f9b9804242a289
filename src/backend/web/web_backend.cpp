// The browser backend: html5.h callbacks queue the program's events in page
// coordinates, and each present converts what differs from the canvas and
// puts only that on it.
#include "backend/web/web_backend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <string>

#include "backend/web/web_keys.h"
#include "base/table_lookup.h"

// The page side, in web_page.js.
extern "C" {
void zentil_page_init();
void zentil_page_present(int pageWidth, int pageHeight, const std::uint32_t* pixels, int left, int top, int width,
                         int height);
void zentil_page_place(double x, double y, double width, double height);
void zentil_page_clear();
void zentil_page_show_pointer(int visible);
void zentil_page_error_box(const char* caption, const char* text);
void zentil_page_end(int shown);
}

namespace backend {

namespace {

constexpr const char* kStage = "#stage";

// The one backend the page's box answers to.
WebBackend* instance = nullptr;

TShiftState Shift(const EmscriptenMouseEvent& e) { return ShiftStateOf(e.shiftKey, e.ctrlKey, e.altKey); }

EM_BOOL MouseMoved(int, const EmscriptenMouseEvent* e, void* self) {
    static_cast<WebBackend*>(self)->OnPointerMove(int(e->targetX), int(e->targetY), int(e->movementX),
                                                  int(e->movementY), Shift(*e));
    return EM_TRUE;
}

EM_BOOL MousePressed(int, const EmscriptenMouseEvent* e, void* self) {
    static_cast<WebBackend*>(self)->OnPointerDown(e->button, int(e->targetX), int(e->targetY), Shift(*e));
    return EM_TRUE;
}

EM_BOOL KeyPressed(int, const EmscriptenKeyboardEvent* e, void* self) {
    return static_cast<WebBackend*>(self)->OnKeyDown(e->code, e->key, ShiftStateOf(e->shiftKey, e->ctrlKey, e->altKey));
}

EM_BOOL LockChanged(int, const EmscriptenPointerlockChangeEvent* e, void* self) {
    static_cast<WebBackend*>(self)->OnLockChange(e->isActive);
    return EM_FALSE;
}

EM_BOOL Resized(int, const EmscriptenUiEvent*, void* self) {
    static_cast<WebBackend*>(self)->Measure();
    return EM_FALSE;
}

EM_BOOL FullscreenChanged(int, const EmscriptenFullscreenChangeEvent*, void* self) {
    static_cast<WebBackend*>(self)->Measure();
    return EM_FALSE;
}

// Hands every page event the backend takes to `target`; given nullptr, lets
// go of them all, so no callback outlives the backend.
void Listen(WebBackend* target) {
    const bool on = target != nullptr;
    emscripten_set_mousemove_callback(kStage, target, EM_FALSE, on ? MouseMoved : nullptr);
    emscripten_set_mousedown_callback(kStage, target, EM_FALSE, on ? MousePressed : nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, target, EM_FALSE, on ? KeyPressed : nullptr);
    emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, target, EM_FALSE,
                                              on ? LockChanged : nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, target, EM_FALSE, on ? Resized : nullptr);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, target, EM_FALSE,
                                             on ? FullscreenChanged : nullptr);
}

}  // namespace

WebBackend::WebBackend(std::function<void()> wake) : wake_(std::move(wake)) {
    instance = this;
    zentil_page_init();
    Listen(this);
    Measure();
}

WebBackend::~WebBackend() {
    instance = nullptr;
    Listen(nullptr);
}

void WebBackend::Measure() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kStage, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    // Mouse events come in CSS pixels; the canvas is drawn in device pixels.
    const Extent window{int(std::lround(cssWidth)), int(std::lround(cssHeight))};
    const Extent drawable{int(std::lround(cssWidth * ratio)), int(std::lround(cssHeight * ratio))};
    viewport_ = FitPage(window, drawable, {mirror_.Width(), mirror_.Height()});
    pointer_.SetView(viewport_);
    const PixelRect& page = viewport_.page;
    const double toCss = double(viewport_.window.width) / viewport_.drawable.width;
    zentil_page_place(page.x * toCss, page.y * toCss, page.width * toCss, page.height * toCss);
}

void WebBackend::ShowPage(const VisiblePage& page) {
    // After the end the last picture stays; the form letting go of the
    // display on its way out must not blank it.
    if (ended_) return;
    // Nothing drawn yet: the pixels are undefined and the screen is black.
    mirror_.Show(page.drawn ? page : VisiblePage{});
    pageChanged_ = true;
}

void WebBackend::Present() {
    if (!pageChanged_ || ended_) return;
    const double start = emscripten_get_now();
    pageChanged_ = false;
    // A flip is only another page to compare: the one canvas always shows
    // what was sent last, and a second canvas to switch to would cost the
    // browser a style change on every pointer move.
    const std::vector<FrameChange> changes = mirror_.Update();
    if (changes.empty()) return;
    // A page of another size sits elsewhere.
    if (mirror_.Width() != viewport_.pageSize.width || mirror_.Height() != viewport_.pageSize.height) Measure();
    const FrameChange area = UploadArea(changes);
    const int width = area.right - area.left;
    for (int y = area.top; y < area.bottom; ++y)
        LookupRow(mirror_.Pixels() + std::size_t(y) * mirror_.Width() + area.left,
                  upload_.data() + std::size_t(y - area.top) * width, width, mirror_.Lookup());
    zentil_page_present(mirror_.Width(), mirror_.Height(), upload_.data(), area.left, area.top, width,
                        area.bottom - area.top);
    lastPresentMs_ = emscripten_get_now() - start;
    ++presents_;
}

// One upload of a rectangle that holds every change: the canvas's cost is
// mostly per call, not per pixel. Its sides are rounded up to a multiple of
// kUploadStep, so the page keeps one image object for each of a few sizes
// (making one costs as much as the upload), and it is converted into a
// buffer of just that size, whose few lines of memory, used on every
// present, stay in the processor's cache where converting into a
// whole-page frame would miss it on every row.
FrameChange WebBackend::UploadArea(const std::vector<FrameChange>& changes) {
    FrameChange area;
    for (const FrameChange& change : changes) area.Add(change);
    const auto widen = [](int& from, int& to, int size) {
        const int length = std::min((to - from + kUploadStep - 1) / kUploadStep * kUploadStep, size);
        from = std::min(from, size - length);
        to = from + length;
    };
    widen(area.left, area.right, mirror_.Width());
    widen(area.top, area.bottom, mirror_.Height());
    // Room for a whole page from the start: the buffer never moves, so the
    // page's image objects over it stay valid.
    if (upload_.size() < std::size_t(mirror_.Width()) * mirror_.Height())
        upload_.resize(std::size_t(mirror_.Width()) * mirror_.Height());
    return area;
}

bool WebBackend::PollEvent(Event& event) {
    Present();
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

void WebBackend::WaitEvent(std::int32_t) {}

std::uint32_t WebBackend::Now() { return std::uint32_t(std::llround(emscripten_get_now())); }

void WebBackend::WarpPointer(int x, int y) { pointer_.Warp(x, y); }

void WebBackend::ShowPointer(bool visible) { zentil_page_show_pointer(visible); }

void WebBackend::ErrorBox(std::string_view caption, std::string_view text) {
    // What the handler drew so far is shown behind the box, and the real
    // pointer is needed to press its button.
    Present();
    emscripten_exit_pointerlock();
    events_.clear();
    boxOpen_ = true;
    zentil_page_error_box(std::string(caption).c_str(), std::string(text).c_str());
}

void WebBackend::BoxClosed() {
    if (!boxOpen_) return;
    boxOpen_ = false;
    wake_();
}

void WebBackend::ShowEnd() {
    Present();
    ended_ = true;
    events_.clear();
    emscripten_exit_pointerlock();
    zentil_page_end(1);
}

void WebBackend::Restart() {
    zentil_page_end(0);
    zentil_page_clear();
    zentil_page_show_pointer(1);
    mirror_ = PageMirror(PixelLayout::Rgba);
    events_.clear();
    ended_ = false;
    boxOpen_ = false;
    pageChanged_ = false;
}

void WebBackend::Queue(const Event& event) {
    events_.push_back(event);
    wake_();
}

void WebBackend::OnPointerMove(int windowX, int windowY, int dx, int dy, TShiftState shift) {
    if (!TakesInput()) return;
    const Point p = locked_ ? pointer_.MoveBy(dx, dy) : pointer_.MoveTo(windowX, windowY);
    Event event;
    event.kind = EventKind::MouseMove;
    event.x = p.x;
    event.y = p.y;
    event.shift = shift;
    Queue(event);
}

void WebBackend::OnPointerDown(int button, int windowX, int windowY, TShiftState shift) {
    if (!TakesInput() || button > 2) return;
    // The first click takes the lock (and a click after the player let it
    // go takes it again); the click itself counts, where the pointer is.
    const bool takeLock = !locked_;
    const Point p = locked_ ? pointer_.Position() : pointer_.MoveTo(windowX, windowY);
    Event event;
    event.kind = EventKind::MouseDown;
    event.x = p.x;
    event.y = p.y;
    event.button = button == 0 ? Button::Left : button == 1 ? Button::Middle : Button::Right;
    event.shift = shift;
    Queue(event);
    // Asked for once the click was handled and presented, so the browser's
    // work on the lock does not compete with that present (the start click
    // repaints the whole page); not when the click opened the error box or
    // ended the program, which need the real pointer.
    if (takeLock && TakesInput()) emscripten_request_pointerlock(kStage, EM_FALSE);
}

bool WebBackend::OnKeyDown(const char* code, const char* key, TShiftState shift) {
    const std::uint16_t vk = VirtualKeyOf(code, key);
    if (vk == 0 || !TakesInput()) return false;
    Event event;
    event.kind = EventKind::KeyDown;
    event.key = vk;
    event.shift = shift;
    Queue(event);
    // Esc is the program's; every other key keeps what the browser does with it.
    return vk == 27;
}

}  // namespace backend

// The page closed the last error box.
extern "C" EMSCRIPTEN_KEEPALIVE void zentil_box_closed() {
    if (backend::instance) backend::instance->BoxClosed();
}
