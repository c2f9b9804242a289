// The Win32 window: its class and styles for the two modes, its messages
// turned into input records, its picture sent with StretchDIBits, and the
// system pointer.
#include "backend/win32/win32_window.h"

// The wide calls throughout (the C++ library keeps min and max unspoilt).
#define UNICODE
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "backend/desktop_window.h"
#include "base/file_names.h"

namespace backend::win32 {

namespace {

constexpr wchar_t kClassName[] = L"Zentil";
constexpr int kIconResource = 1;  // the icon in the program's resources
constexpr DWORD kFullScreenStyle = WS_POPUP;
constexpr DWORD kFramedStyle = WS_OVERLAPPEDWINDOW;

// The monitors, the primary one first and the others in the system's order.
std::vector<HMONITOR> Monitors() {
    std::vector<HMONITOR> monitors;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HMONITOR>*>(list)->push_back(monitor);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&monitors));
    std::stable_partition(monitors.begin(), monitors.end(), [](HMONITOR m) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        return GetMonitorInfoW(m, &info) && (info.dwFlags & MONITORINFOF_PRIMARY);
    });
    return monitors;
}

MONITORINFO InfoOf(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    return info;
}

TShiftState HeldModifiers() {
    static constexpr ModifierBit<int> kModifiers[] = {{VK_SHIFT, ssShift}, {VK_CONTROL, ssCtrl}, {VK_MENU, ssAlt}};
    return ShiftStateOf(kModifiers, [](int key) { return GetKeyState(key) < 0; });
}

}  // namespace

struct Window::State {
    HWND window = nullptr;
    bool fullScreen = true;
    bool active = false;
    bool pointerVisible = true;
    PixelRect page;              // where the page is drawn, for the pointer's confinement
    RECT framed{};               // the framed window's place, kept while in full screen
    int width = 0, height = 0;   // the client area
    std::vector<std::uint32_t> picture;
    std::deque<WindowInput> inputs;

    void Measure() {
        RECT client{};
        GetClientRect(window, &client);
        const int w = std::max<int>(client.right - client.left, 1), h = std::max<int>(client.bottom - client.top, 1);
        if (w == width && h == height) return;
        width = w;
        height = h;
        picture.assign(std::size_t(w) * std::size_t(h), 0);
    }

    // One to one: the page was scaled into the picture already, by the same
    // mapping the pointer goes through. The bitmap handed over is the part's
    // band of rows alone, taken whole: a source row counted from the top of
    // a top-down bitmap is read from its bottom (as the system does for
    // bottom-up ones), and a band starting at row 0 reads the same either way.
    void Blit(HDC dc, const RECT& part) const {
        const int left = std::max<int>(part.left, 0), top = std::max<int>(part.top, 0);
        const int right = std::min<int>(part.right, width), bottom = std::min<int>(part.bottom, height);
        if (right <= left || bottom <= top) return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -(bottom - top);  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        StretchDIBits(dc, left, top, right - left, bottom - top, left, 0, right - left, bottom - top,
                      picture.data() + std::size_t(top) * std::size_t(width), &info, DIB_RGB_COLORS, SRCCOPY);
    }

    void ApplyConfinement() const {
        if (!fullScreen || !active || page.width <= 0 || page.height <= 0) {
            ClipCursor(nullptr);
            return;
        }
        POINT corner{page.x, page.y};
        ClientToScreen(window, &corner);
        const RECT area{corner.x, corner.y, corner.x + page.width, corner.y + page.height};
        ClipCursor(&area);
    }

    // Full screen covers the monitor the window is on now; the framed window
    // goes back where it was.
    void ToggleMode() {
        if (fullScreen) {
            SetWindowLongPtrW(window, GWL_STYLE, kFramedStyle | WS_VISIBLE);
            SetWindowPos(window, HWND_NOTOPMOST, framed.left, framed.top, framed.right - framed.left,
                         framed.bottom - framed.top, SWP_FRAMECHANGED);
            fullScreen = false;
        } else {
            GetWindowRect(window, &framed);
            const RECT monitor = InfoOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)).rcMonitor;
            SetWindowLongPtrW(window, GWL_STYLE, kFullScreenStyle | WS_VISIBLE);
            SetWindowPos(window, HWND_TOP, monitor.left, monitor.top, monitor.right - monitor.left,
                         monitor.bottom - monitor.top, SWP_FRAMECHANGED);
            fullScreen = true;
        }
        Measure();
        ApplyConfinement();
        InvalidateRect(window, nullptr, FALSE);
    }

    void PushPointer(WindowInput::Kind kind, LPARAM where, TMouseButton button = TMouseButton::mbLeft) {
        inputs.push_back({.kind = kind, .x = GET_X_LPARAM(where), .y = GET_Y_LPARAM(where), .button = button,
                          .shift = HeldModifiers()});
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            Blit(dc, paint.rcPaint);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND: return 1;  // the paint covers everything, black bars included
        case WM_SIZE: Measure(); ApplyConfinement(); return 0;
        case WM_MOVE: ApplyConfinement(); return 0;
        case WM_ACTIVATE:
            active = LOWORD(wParam) != WA_INACTIVE;
            ApplyConfinement();
            break;
        case WM_DPICHANGED: {
            // Framed, the window takes the size the system proposes for the
            // new scaling; over a monitor, it keeps covering it.
            if (fullScreen) {
                const RECT monitor = InfoOf(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)).rcMonitor;
                SetWindowPos(window, nullptr, monitor.left, monitor.top, monitor.right - monitor.left,
                             monitor.bottom - monitor.top, SWP_NOZORDER | SWP_NOACTIVATE);
            } else {
                const RECT* proposed = reinterpret_cast<const RECT*>(lParam);
                SetWindowPos(window, nullptr, proposed->left, proposed->top, proposed->right - proposed->left,
                             proposed->bottom - proposed->top, SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return 0;
        }
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                SetCursor(pointerVisible ? LoadCursorW(nullptr, IDC_ARROW) : nullptr);
                return TRUE;
            }
            break;
        case WM_MOUSEMOVE: PushPointer(WindowInput::Kind::Move, lParam); return 0;
        case WM_LBUTTONDOWN: PushPointer(WindowInput::Kind::Down, lParam, TMouseButton::mbLeft); return 0;
        case WM_RBUTTONDOWN: PushPointer(WindowInput::Kind::Down, lParam, TMouseButton::mbRight); return 0;
        case WM_MBUTTONDOWN: PushPointer(WindowInput::Kind::Down, lParam, TMouseButton::mbMiddle); return 0;
        case WM_SYSKEYDOWN:
            // Alt+Enter and Alt+F4 belong to the desktop: the one switches
            // the mode, the other asks to close, and the form sees neither.
            if (wParam == VK_RETURN) {
                if (!(lParam & (1 << 30))) ToggleMode();  // not a held key's repeat
                return 0;
            }
            if (wParam == VK_F4) {
                inputs.push_back({.kind = WindowInput::Kind::Close});
                return 0;
            }
            [[fallthrough]];
        case WM_KEYDOWN:
            // Held keys repeat as further key-downs.
            inputs.push_back({.kind = WindowInput::Kind::Key, .key = TVirtualKey(wParam), .shift = HeldModifiers()});
            return 0;
        // Alt alone would open the window menu, which takes the next keys.
        case WM_SYSKEYUP:
        case WM_SYSCHAR: return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
            break;
        case WM_CLOSE: inputs.push_back({.kind = WindowInput::Kind::Close}); return 0;
        default: break;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* state = static_cast<State*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
            state->window = window;
        }
        auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        return state ? state->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
    }

    // Takes the messages waiting, without waiting for more, until input is
    // queued.
    void Pump() {
        MSG message;
        while (inputs.empty() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
};

Window::Window() : state_(std::make_unique<State>()) {}

Window::~Window() {
    if (state_->window) {
        ClipCursor(nullptr);
        DestroyWindow(state_->window);
    }
    timeEndPeriod(1);
}

bool Window::Open(bool fullScreen, int display, std::string& error) {
    // The waits and the clock go by the millisecond, as the timers expect.
    timeBeginPeriod(1);
    const std::vector<HMONITOR> monitors = Monitors();
    if (monitors.empty()) {
        error = "no display: cannot find the screen";
        return false;
    }
    const int count = int(monitors.size());
    if (display >= count) {
        error = NoSuchDisplay(display, count);
        return false;
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &State::Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = nullptr;  // set on each WM_SETCURSOR
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        error = "no display: cannot register the window class (error " + std::to_string(GetLastError()) + ")";
        return false;
    }

    const MONITORINFO monitor = InfoOf(monitors[std::size_t(display)]);
    RECT framed{0, 0, kWindowSize.width, kWindowSize.height};
    AdjustWindowRectEx(&framed, kFramedStyle, FALSE, 0);
    const int framedWidth = framed.right - framed.left, framedHeight = framed.bottom - framed.top;
    const RECT& work = monitor.rcWork;
    const int left = work.left + std::max<int>((work.right - work.left - framedWidth) / 2, 0);
    const int top = work.top + std::max<int>((work.bottom - work.top - framedHeight) / 2, 0);
    state_->framed = {left, top, left + framedWidth, top + framedHeight};
    state_->fullScreen = fullScreen;
    // Full screen is a borderless window over the monitor: the monitor's
    // mode is never changed.
    const RECT& place = fullScreen ? monitor.rcMonitor : state_->framed;
    HWND window = CreateWindowExW(0, kClassName, files::Utf16(kWindowTitle).c_str(), fullScreen ? kFullScreenStyle : kFramedStyle, place.left,
                                  place.top, place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                                  instance, state_.get());
    if (!window) {
        error = "no display: cannot open a window (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    state_->Measure();
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    UpdateWindow(window);
    return true;
}

int Window::Width() const { return state_->width; }
int Window::Height() const { return state_->height; }
std::uint32_t* Window::Picture() { return state_->picture.data(); }

void Window::Send(std::span<const PixelRect> parts) {
    HDC dc = GetDC(state_->window);
    for (const PixelRect& part : parts) state_->Blit(dc, RECT{part.x, part.y, part.x + part.width, part.y + part.height});
    ReleaseDC(state_->window, dc);
}

bool Window::Take(WindowInput& input) {
    state_->Pump();
    if (state_->inputs.empty()) return false;
    input = state_->inputs.front();
    state_->inputs.pop_front();
    return true;
}

void Window::Wait(int timeoutMs) {
    if (!state_->inputs.empty()) return;
    MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs < 0 ? INFINITE : DWORD(timeoutMs), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
}

bool Window::MovePointer(int x, int y) {
    POINT point{x, y}, now{};
    ClientToScreen(state_->window, &point);
    if (GetCursorPos(&now) && now.x == point.x && now.y == point.y) return false;
    SetCursorPos(point.x, point.y);
    return true;
}

void Window::ShowPointer(bool visible) {
    state_->pointerVisible = visible;
    // The pointer may be over the window now: its shape changes at once.
    POINT at;
    if (GetCursorPos(&at) && WindowFromPoint(at) == state_->window) {
        ScreenToClient(state_->window, &at);
        if (at.x >= 0 && at.y >= 0 && at.x < state_->width && at.y < state_->height)
            SetCursor(visible ? LoadCursorW(nullptr, IDC_ARROW) : nullptr);
    }
}

void Window::Confine(const PixelRect& page) {
    state_->page = page;
    state_->ApplyConfinement();
}

void Window::ErrorBox(std::string_view caption, std::string_view text) {
    // The box is owned by the window, so it stays above it; the window is
    // disabled meanwhile, and the pointer free to reach the box's button.
    ClipCursor(nullptr);
    MessageBoxW(state_->window, files::Utf16(text).c_str(), files::Utf16(caption).c_str(), MB_OK | MB_ICONSTOP);
    state_->ApplyConfinement();
    // The answer goes behind whatever came while the box was up.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    state_->inputs.push_back({.kind = WindowInput::Kind::Answered});
}

std::uint32_t Milliseconds() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return std::uint32_t(now.QuadPart / frequency * 1000 + now.QuadPart % frequency * 1000 / frequency);
}

}  // namespace backend::win32
