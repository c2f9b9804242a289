// Runs the program on the headless backend one step at a time: the same
// program start, form and message loop as the real program, fed by the
// caller. The replay driver, the tests, the fuzzers and the benchmarks use it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/uZentil.h"
#include "backend/headless/headless.h"
#include "base/virtual_keys.h"
#include "platform/application.h"

class HeadlessSession {
public:
    // Makes the backend and the application; nothing runs yet.
    HeadlessSession();
    // Destroys the form (which lets go of the display) and the application.
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // The program start: Initialize, CreateForm, show the main form (which
    // activates it), then the queue runs empty once.
    void Start();

    // Handles messages until the loop would wait. Returns false once the
    // application has ended.
    bool RunUntilIdle();

    // Each of these queues one event and lets the queue run empty again.
    void Move(int x, int y, TShiftState shift = 0);
    void Down(TMouseButton button, int x, int y, TShiftState shift = 0);
    void Key(TVirtualKey code, TShiftState shift = 0);
    void Close();
    // Lets virtual time pass; each timer tick that falls due is delivered in
    // order, the queue running empty after each.
    void Wait(std::uint32_t ms);

    bool Ended() const { return app_->Terminated(); }
    THairForm& Form() { return *HairForm; }
    backend::Headless& Backend() { return backend_; }
    TApplication& App() { return *app_; }

private:
    void Queue(const backend::Event& event);
    backend::Headless backend_;
    std::unique_ptr<TApplication> app_;
};
