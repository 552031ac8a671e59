#pragma once
// Counts heap allocations and lock acquisitions made on the current thread while a
// RealtimeWatch is alive. The test binary that links realtime_watch.cpp replaces the global
// operator new and delete, interposes the C allocator (JUCE's HeapBlock uses malloc) and the
// pthread lock calls (std::mutex and juce::CriticalSection end there).
//
// Under a sanitizer, which owns the allocator and the lock interceptors itself, the hooks are
// left out and isAvailable() is false.

namespace tevtest
{
struct RealtimeCounts
{
    long allocations = 0;    // new, malloc, calloc, realloc, aligned allocations
    long deallocations = 0;  // delete, free
    long locks = 0;          // mutex, rwlock, spin lock, semaphore and condition waits

    bool clean() const { return allocations == 0 && deallocations == 0 && locks == 0; }
};

class RealtimeWatch
{
public:
    RealtimeWatch();
    ~RealtimeWatch();
    RealtimeWatch (const RealtimeWatch&) = delete;
    RealtimeWatch& operator= (const RealtimeWatch&) = delete;

    // What this thread did since the watch started.
    RealtimeCounts counts() const;

    static bool isAvailable();
};
} // namespace tevtest
