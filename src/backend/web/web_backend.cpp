// The browser backend: html5.h callbacks queue the program's events in page
// coordinates, and each present converts what differs from the canvas and
// puts only that on it.
#include "backend/web/web_backend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "backend/page_mirror.h"
#include "backend/viewport.h"
#include "backend/virtual_pointer.h"
#include "backend/web/web_keys.h"
#include "base/page_conversion.h"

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

class WebBackend : public Backend {
public:
    // Takes the page's events from now on, on a black canvas with the
    // system pointer shown. `resume` is called from the browser's event loop
    // whenever the message loop should go on: an event was queued, the box
    // was answered, or the wait's timeout passed.
    explicit WebBackend(std::function<void()> resume);
    // The program ended: the last picture presented stays, dimmed, under a
    // "Play again" button, and the page's events are let go.
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    void ShowPage(const VisiblePage& page) override;
    bool PollEvent(Event& event) override;
    // A page must never block: presents, asks the browser to resume the
    // loop after timeoutMs (events resume it anyway) and returns false.
    bool WaitEvent(std::int32_t timeoutMs) override;
    std::uint32_t Now() override;
    // Moves the virtual pointer (the real one cannot be moved); without the
    // lock the next real move takes it back to the real pointer.
    void WarpPointer(int x, int y) override;
    void ShowPointer(bool visible) override;
    // Opens the in-page box and returns; closing it queues BoxAnswered.
    void ErrorBox(std::string_view caption, std::string_view text) override;

    // Brings the canvas up to date with the page last shown.
    void Present();

    // The page closed the box.
    void BoxClosed();

    // The page's event handlers (public for the C callbacks that forward to
    // them).
    void OnPointerMove(int windowX, int windowY, int dx, int dy, TShiftState shift);
    void OnPointerDown(int button, int windowX, int windowY, TShiftState shift);
    // What the page made of a touch: the pointer put on a page pixel, or a
    // button pressed where the pointer is. Never asks for the Pointer Lock.
    void OnTouchMove(int pageX, int pageY);
    void OnTouchPress(int button);
    TPoint PointerPosition() const { return pointer_.Position(); }
    bool OnKeyDown(const char* code, const char* key, TShiftState shift);
    void OnLockChange(bool locked) { locked_ = locked; }
    void Measure();

private:
    static constexpr int kUploadStep = 8;
    TRect UploadArea(const std::vector<TRect>& changes);
    void Queue(const Event& event);
    // A pointer event at page pixel `at`; the button counts for a press.
    void QueuePointer(EventKind kind, TPoint at, TMouseButton button, TShiftState shift);

    std::function<void()> resume_;
    long resumeTimeout_ = 0;  // the browser's timeout that resumes the loop, when set
    // What the canvas shows, as the page it was last sent; and the part a
    // present sends, in the canvas's bytes, which the canvas reads in place.
    PageMirror mirror_{PixelLayout::Rgba};
    std::vector<std::uint32_t> upload_;
    Viewport viewport_;
    VirtualPointer pointer_;
    std::deque<Event> events_;
    bool pageChanged_ = false;
    bool locked_ = false;
    bool boxShown_ = false;
};


// The one backend the page's box answers to.
WebBackend* instance = nullptr;

// The page's own measurement of its presents, for make bench-web: how long
// the last present that drew anything took, and how many there were.
double lastPresentMs = 0;
int presents = 0;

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

WebBackend::WebBackend(std::function<void()> resume) : resume_(std::move(resume)) {
    instance = this;
    zentil_page_init();
    zentil_page_end(0);
    zentil_page_clear();
    zentil_page_show_pointer(1);
    Listen(this);
    Measure();
}

WebBackend::~WebBackend() {
    instance = nullptr;
    Listen(nullptr);
    if (resumeTimeout_) emscripten_clear_timeout(resumeTimeout_);
    // What was presented last stays; the page the form let go of on its way
    // out is never presented.
    emscripten_exit_pointerlock();
    zentil_page_end(1);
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
    mirror_.Show(page);
    pageChanged_ = true;
}

void WebBackend::Present() {
    if (!pageChanged_) return;
    const double start = emscripten_get_now();
    pageChanged_ = false;
    // A flip is only another page to compare: the one canvas always shows
    // what was sent last, and a second canvas to switch to would cost the
    // browser a style change on every pointer move.
    const std::vector<TRect>& changes = mirror_.Update();
    if (changes.empty()) return;
    // A page of another size sits elsewhere.
    if (mirror_.Width() != viewport_.pageSize.width || mirror_.Height() != viewport_.pageSize.height) Measure();
    const TRect area = UploadArea(changes);
    const int width = area.Right - area.Left;
    conversion::Convert({mirror_.Pixels() + std::size_t(area.Top) * mirror_.Width() + area.Left, mirror_.Width()},
                        {upload_.data(), width}, width, area.Bottom - area.Top, mirror_.Lookup());
    zentil_page_present(mirror_.Width(), mirror_.Height(), upload_.data(), area.Left, area.Top, width,
                        area.Bottom - area.Top);
    lastPresentMs = emscripten_get_now() - start;
    ++presents;
}

// One upload of a rectangle that holds every change: the canvas's cost is
// mostly per call, not per pixel. Its sides are rounded up to a multiple of
// kUploadStep, so the page keeps one image object for each of a few sizes
// (making one costs as much as the upload), and it is converted into a
// buffer of just that size, whose few lines of memory, used on every
// present, stay in the processor's cache where converting into a
// whole-page frame would miss it on every row.
TRect WebBackend::UploadArea(const std::vector<TRect>& changes) {
    TRect area;
    for (const TRect& change : changes) area.Add(change);
    const auto widen = [](int& from, int& to, int size) {
        const int length = std::min((to - from + kUploadStep - 1) / kUploadStep * kUploadStep, size);
        from = std::min(from, size - length);
        to = from + length;
    };
    widen(area.Left, area.Right, mirror_.Width());
    widen(area.Top, area.Bottom, mirror_.Height());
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

bool WebBackend::WaitEvent(std::int32_t timeoutMs) {
    Present();
    if (resumeTimeout_) emscripten_clear_timeout(resumeTimeout_);
    resumeTimeout_ = 0;
    if (timeoutMs >= 0)
        resumeTimeout_ = emscripten_set_timeout(
            [](void* self) {
                auto* backend = static_cast<WebBackend*>(self);
                backend->resumeTimeout_ = 0;
                backend->resume_();
            },
            timeoutMs, this);
    return false;
}

std::uint32_t WebBackend::Now() { return std::uint32_t(std::llround(emscripten_get_now())); }

void WebBackend::WarpPointer(int x, int y) { pointer_.Warp(x, y); }

void WebBackend::ShowPointer(bool visible) { zentil_page_show_pointer(visible); }

void WebBackend::ErrorBox(std::string_view caption, std::string_view text) {
    // What the handler drew so far is shown behind the box, and the real
    // pointer is needed to press its button.
    Present();
    emscripten_exit_pointerlock();
    boxShown_ = true;
    zentil_page_error_box(std::string(caption).c_str(), std::string(text).c_str());
}

void WebBackend::BoxClosed() {
    if (!boxShown_) return;
    boxShown_ = false;
    Event answered;
    answered.kind = EventKind::BoxAnswered;
    Queue(answered);
}

void WebBackend::Queue(const Event& event) {
    events_.push_back(event);
    resume_();
}

void WebBackend::QueuePointer(EventKind kind, TPoint at, TMouseButton button, TShiftState shift) {
    Event event;
    event.kind = kind;
    event.x = at.X;
    event.y = at.Y;
    event.button = button;
    event.shift = shift;
    Queue(event);
}

void WebBackend::OnPointerMove(int windowX, int windowY, int dx, int dy, TShiftState shift) {
    const TPoint p = locked_ ? pointer_.MoveBy(dx, dy) : pointer_.MoveTo(windowX, windowY);
    QueuePointer(EventKind::MouseMove, p, TMouseButton::mbLeft, shift);
}

void WebBackend::OnTouchMove(int pageX, int pageY) {
    pointer_.Warp(pageX, pageY);
    QueuePointer(EventKind::MouseMove, pointer_.Position(), TMouseButton::mbLeft, 0);
}

void WebBackend::OnTouchPress(int button) {
    QueuePointer(EventKind::MouseDown, pointer_.Position(), button == 2 ? TMouseButton::mbRight : TMouseButton::mbLeft, 0);
}

void WebBackend::OnPointerDown(int button, int windowX, int windowY, TShiftState shift) {
    if (button > 2) return;
    // The first click takes the lock (and a click after the player let it
    // go takes it again); the click itself counts, where the pointer is.
    const bool takeLock = !locked_;
    const TPoint p = locked_ ? pointer_.Position() : pointer_.MoveTo(windowX, windowY);
    QueuePointer(EventKind::MouseDown, p,
                 button == 0 ? TMouseButton::mbLeft : button == 1 ? TMouseButton::mbMiddle : TMouseButton::mbRight, shift);
    // Asked for once the click was handled and presented, so the browser's
    // work on the lock does not compete with that present (the start click
    // repaints the whole page); not when the click opened the error box or
    // ended the program, which need the real pointer (the end lets the lock
    // go again as it takes this backend down).
    if (takeLock && !boxShown_) emscripten_request_pointerlock(kStage, EM_FALSE);
}

bool WebBackend::OnKeyDown(const char* code, const char* key, TShiftState shift) {
    const TVirtualKey vk = VirtualKeyOf(code, key);
    if (vk == 0) return false;
    Event event;
    event.kind = EventKind::KeyDown;
    event.key = vk;
    event.shift = shift;
    Queue(event);
    // Esc is the program's; every other key keeps what the browser does with it.
    return vk == VK_ESCAPE;
}

std::unique_ptr<Backend> CreateWeb(std::function<void()> resume) { return std::make_unique<WebBackend>(std::move(resume)); }

}  // namespace backend

extern "C" {

// The page closed the last error box.
EMSCRIPTEN_KEEPALIVE void zentil_box_closed() {
    if (backend::instance) backend::instance->BoxClosed();
}

// The page's touch layer (touch.js): a move to page pixel (x, y), a press of
// the left (0) or right (2) button where the pointer is, and where the
// pointer is (the program may have put it elsewhere), as x * 65536 + y.
EMSCRIPTEN_KEEPALIVE void zentil_touch_move(int x, int y) {
    if (backend::instance) backend::instance->OnTouchMove(x, y);
}
EMSCRIPTEN_KEEPALIVE void zentil_touch_press(int button) {
    if (backend::instance) backend::instance->OnTouchPress(button);
}
EMSCRIPTEN_KEEPALIVE int zentil_pointer() {
    if (!backend::instance) return -1;
    const TPoint p = backend::instance->PointerPosition();
    return p.X * 65536 + p.Y;
}

EMSCRIPTEN_KEEPALIVE double zentil_last_present_ms() { return backend::lastPresentMs; }
EMSCRIPTEN_KEEPALIVE int zentil_presents() { return backend::presents; }

}  // extern "C"
