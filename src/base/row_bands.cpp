// The helper thread that takes bands of rows, and the claiming of bands that
// lets the caller go on without it.
#include "base/row_bands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>

// A browser build without threads runs every band on the caller.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define ZENTIL_ROW_BANDS_THREAD 1
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace bands {

namespace {

// One call's rows. Bands are claimed by moving `next` on, so each is run by
// exactly one thread, whichever gets to it first.
struct Job {
    int rows, band;
    void (*work)(void*, int, int);
    void* context;
    std::atomic<int> next{0};
    int helping = 0;  // 1 while the helper runs bands of this job; under the helper's lock

    void RunBands() {
        for (;;) {
            const int first = next.fetch_add(band, std::memory_order_relaxed);
            if (first >= rows) return;
            work(context, first, std::min(first + band, rows));
        }
    }
};

#if ZENTIL_ROW_BANDS_THREAD

// Made at the first call that can use it and never destroyed: a process that
// exits, or a child forked while it waits, then has nothing to join, and the
// caller, which runs every band no helper took, never waits for a thread that
// is not there.
class Helper {
public:
    Helper() { std::thread([this] { Serve(); }).detach(); }

    void Run(Job& job) {
        {
            const std::lock_guard lock(mutex_);
            offered_ = &job;
            offers_.fetch_add(1, std::memory_order_release);
        }
        wake_.notify_one();
        job.RunBands();
        // Withdrawn first, so the helper cannot start on the job once the
        // caller waits for the bands it already took.
        std::unique_lock lock(mutex_);
        offered_ = nullptr;
        done_.wait(lock, [&] { return job.helping == 0; });
    }

private:
    void Serve() {
        unsigned seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            if (offers_.load(std::memory_order_relaxed) == seen) {
                lock.unlock();
                StayAwake(seen);
                lock.lock();
            }
            wake_.wait(lock, [&] { return offers_.load(std::memory_order_relaxed) != seen; });
            seen = offers_.load(std::memory_order_relaxed);
            Job* job = offered_;
            if (!job) continue;  // the caller finished it alone
            job->helping = 1;
            lock.unlock();
            job->RunBands();
            lock.lock();
            job->helping = 0;
            done_.notify_all();
        }
    }

    // Watches for the next offer for a moment before the helper sleeps.
    void StayAwake(unsigned seen) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
        while (offers_.load(std::memory_order_relaxed) == seen && std::chrono::steady_clock::now() < until) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    Job* offered_ = nullptr;
    std::atomic<unsigned> offers_{0};  // changed under mutex_; read outside it only to stay awake
};

Helper* TheHelper() {
    static Helper* const helper = std::thread::hardware_concurrency() > 1 ? new Helper : nullptr;
    return helper;
}

#endif

std::atomic<bool> helperUsed{true};

}  // namespace

void UseHelper(bool use) { helperUsed = use; }

int BandRows(int width) { return std::max(1, 16000 / std::max(width, 1)); }

bool HelperThere() {
#if ZENTIL_ROW_BANDS_THREAD
    return TheHelper() != nullptr;
#else
    return false;
#endif
}

void ForEach(int rows, int band, void (*work)(void* context, int first, int end), void* context) {
    if (rows <= 0) return;
    band = std::max(band, 1);
#if ZENTIL_ROW_BANDS_THREAD
    if (Helper* helper = TheHelper(); helper && helperUsed && rows >= 8 * std::int64_t(band)) {
        Job job{rows, band, work, context};
        return helper->Run(job);
    }
#endif
    work(context, 0, rows);
}

}  // namespace bands
