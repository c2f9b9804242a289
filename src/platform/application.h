// TApplication: the class library's application object and its message
// loop. Handlers run one at a time on the loop's one thread, never nested.
// The loop is a thin Run over steps that can be taken one at a time (the
// headless driver and a browser build take them so).
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/classes.h"
#include "platform/form.h"

class TTimer;
// Named only: the program logic that includes this header never sees the wall.
namespace backend {
struct Event;
}

class TApplication : public TObject {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();

    // Makes a form and keeps it; the first one made is the main form.
    template <class F>
    void CreateForm(F*& reference) {
        auto form = std::make_unique<F>();
        reference = form.get();
        if (!MainForm) MainForm = form.get();
        forms_.push_back(std::move(form));
    }

    // Shows the main form (which activates it) and runs the message loop:
    // until the application is terminated, or, with a backend its host
    // steps, until the loop would wait (the host then calls Resume).
    void Run();
    // Runs the message loop on from where it waited: messages one at a time,
    // the idle handler when none is there, the backend's wait between them,
    // until the application is terminated or the backend hands the wait to
    // its host. True while the application runs.
    bool Resume();

    // The steps of the loop. ShowMainForm shows and activates the main form.
    // HandleMessage handles one message if one is there, or else runs the
    // idle handler; it returns false when the loop should now wait for the
    // next message (the idle handler left Done true).
    void ShowMainForm();
    bool HandleMessage();
    // Waits until a message may be there: an event, or a timer falling due.
    // False when the backend handed the wait to its host.
    bool WaitMessage();
    // The time the next timer tick falls due, if a timer runs and no error
    // box holds the loop.
    std::optional<std::uint32_t> NextTimerDue() const;

    // Posts the quit message: the loop ends once it gets there.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The default handling of an error that left a handler: one modal
    // message box. The handler has ended where it failed and what it did
    // stays done; until the player has answered the box, no handler runs,
    // no timer ticks, the idle handler waits and the player's input is
    // dropped; then the loop goes on.
    void HandleException(const std::exception& error);
    // Shows the message in the box, and first writes its ErrorLine to
    // standard error; counts the box. The loop goes on afterwards.
    void ShowException(const std::string& message, const std::string& fileName = {});
    // How many error boxes have been shown; the program start ends with a
    // failure status when any was.
    int ErrorsShown() const { return errorsShown_; }
    // An error box is up and not yet answered.
    bool BoxOpen() const { return boxOpen_; }

    TIdleEvent OnIdle;
    std::string Title = "Zentil";
    TForm* MainForm = nullptr;

    // Called by TTimer.
    void AddTimer(TTimer* timer);
    void RemoveTimer(TTimer* timer);

    // Destroys the forms and their components, as the class library's
    // shutdown does (no deactivation is raised on that road).
    void DestroyForms();

private:
    bool ProcessMessage();
    void Dispatch(const backend::Event& event);
    template <class Handler>
    void Guarded(Handler&& handler);

    bool terminated_ = false;
    bool quitPosted_ = false;
    bool boxOpen_ = false;
    int errorsShown_ = 0;
    std::vector<std::unique_ptr<TForm>> forms_;
    std::vector<TTimer*> timers_;
};

// The application object, made by the program start.
extern TApplication* Application;

// The message box text: the message, with a full stop added when its last
// character sorts after ".".
std::string MessageBoxText(const std::string& message);

// The line standard error gets for a box: "zentil: ", the file the error
// concerns and ": " where one is known, then the box text. A text that
// already holds the file's name ("Cannot open file napis.bmp.") does not
// get it a second time in front.
std::string ErrorLine(const std::string& boxText, const std::string& fileName);
