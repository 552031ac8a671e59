/*
 * Replaces the allocator, operator new and delete and the pthread lock calls of the program it is
 * linked into, so that each such call passes through a hook here. A hook adds to a counter of its
 * own thread if that thread is being watched, then hands the call on to glibc. Constructing a
 * RealtimeWatch clears the counters and switches counting on, and its destructor switches it off.
 * That state belongs to the thread and not to the object, so keep one watch at a time per thread:
 * an inner one would clear the outer one's counts and end its watching.
 */
#include "tests/reliability/realtime_watch.h"

#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>
#include <semaphore.h>

#if defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
        #define TEV_SANITIZED 1
    #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The replacement text matches the definition above, so a compiler that takes both branches
    // accepts the repetition.
    #define TEV_SANITIZED 1
#endif

namespace
{
// Initial-exec TLS of the executable: reading it never allocates, so the hooks may use it.
thread_local bool watching = false;
thread_local tevtest::RealtimeCounts counted;

// In a sanitizer build no hook calls the three note functions, hence maybe_unused.
[[maybe_unused]] inline void noteAllocation()
{
    if (watching)
        ++counted.allocations;
}

[[maybe_unused]] inline void noteDeallocation (void* p)
{
    // Freeing null does nothing, so it is not counted.
    if (watching && p != nullptr)
        ++counted.deallocations;
}

[[maybe_unused]] inline void noteLock()
{
    if (watching)
        ++counted.locks;
}
} // namespace

namespace tevtest
{
RealtimeWatch::RealtimeWatch()
{
    // The counters are cleared here and not at the end of a watch, so leftovers from an earlier
    // watch on this thread do not leak in.
    counted = {};
    watching = true;
}

RealtimeWatch::~RealtimeWatch()
{
    watching = false;
}

RealtimeCounts RealtimeWatch::counts() const
{
    // Returns a copy, which stays valid after the watch has ended.
    return counted;
}

bool RealtimeWatch::isAvailable()
{
#ifdef TEV_SANITIZED
    // Without hooks the counters stay at zero and would look like a clean result, so callers ask
    // here first and skip.
    return false;
#else
    return true;
#endif
}
} // namespace tevtest

#ifndef TEV_SANITIZED

// The C allocator: glibc's own entry points stay reachable under these names.
extern "C"
{
// Calling these directly avoids dlsym, which may allocate and so re-enter the hooks.
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void __libc_free (void*);
void* __libc_memalign (size_t, size_t);

void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, size_t size)
{
    // Counts as one allocation and no deallocation, even when the block moves.
    noteAllocation();
    return __libc_realloc (p, size);
}

void free (void* p)
{
    noteDeallocation (p);
    __libc_free (p);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* memalign (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** out, size_t alignment, size_t size)
{
    noteAllocation();
    // A power of two shares no bit with its predecessor: 16 & 15 is 0 and passes, 24 & 23 is 16
    // and is refused. Errors are returned, and *out stays untouched.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
} // extern "C"

// operator new and delete, counted themselves (so that they count even where the C++ runtime
// would not go through malloc).
namespace
{
void* allocate (std::size_t size)
{
    // Going straight to __libc_malloc bypasses the malloc hook, so one new counts once.
    noteAllocation();
    // new must return a non-null pointer even for size 0, so one byte is requested.
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    if (void* p = __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// Serves plain and aligned blocks alike, since both come from glibc's heap.
void release (void* p) noexcept
{
    noteDeallocation (p);
    __libc_free (p);
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // Turns the bad_alloc into null, as an exception leaving a noexcept function would terminate
    // the program.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, a); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, a); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }

// Lock calls: counted, then passed to the next definition (libc's).
namespace
{
// RTLD_NEXT searches the objects after this one; an ordinary lookup could find the hook itself and
// recurse forever.
template <typename Function>
Function next (const char* name)
{
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

using MutexCall = int (*) (pthread_mutex_t*);
using TimedMutexCall = int (*) (pthread_mutex_t*, const struct timespec*);
using RwCall = int (*) (pthread_rwlock_t*);
using SpinCall = int (*) (pthread_spinlock_t*);
using SemCall = int (*) (sem_t*);
using CondCall = int (*) (pthread_cond_t*, pthread_mutex_t*);
using TimedCondCall = int (*) (pthread_cond_t*, pthread_mutex_t*, const struct timespec*);

// Resolved before main, so that no lookup happens inside a watched stretch.
struct NextLockCalls
{
    MutexCall mutexLock = next<MutexCall> ("pthread_mutex_lock");
    MutexCall mutexTryLock = next<MutexCall> ("pthread_mutex_trylock");
    TimedMutexCall mutexTimedLock = next<TimedMutexCall> ("pthread_mutex_timedlock");
    RwCall readLock = next<RwCall> ("pthread_rwlock_rdlock");
    RwCall writeLock = next<RwCall> ("pthread_rwlock_wrlock");
    SpinCall spinLock = next<SpinCall> ("pthread_spin_lock");
    SemCall semWait = next<SemCall> ("sem_wait");
    CondCall condWait = next<CondCall> ("pthread_cond_wait");
    TimedCondCall condTimedWait = next<TimedCondCall> ("pthread_cond_timedwait");
};

const NextLockCalls& nextLockCalls()
{
    // Built on first use, so a lock taken by an earlier static initialiser also finds the pointers
    // filled.
    static const NextLockCalls calls;
    return calls;
}

// Forces that first use during static initialisation.
[[maybe_unused]] const NextLockCalls& resolvedAtStart = nextLockCalls();
} // namespace

extern "C"
{
int pthread_mutex_lock (pthread_mutex_t* m)
{
    noteLock();
    return nextLockCalls().mutexLock (m);
}

int pthread_mutex_trylock (pthread_mutex_t* m)
{
    // An attempt counts even when the mutex is busy and nothing is acquired.
    noteLock();
    return nextLockCalls().mutexTryLock (m);
}

int pthread_mutex_timedlock (pthread_mutex_t* m, const struct timespec* t)
{
    noteLock();
    return nextLockCalls().mutexTimedLock (m, t);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    noteLock();
    return nextLockCalls().readLock (l);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    noteLock();
    return nextLockCalls().writeLock (l);
}

int pthread_spin_lock (pthread_spinlock_t* l)
{
    noteLock();
    return nextLockCalls().spinLock (l);
}

int sem_wait (sem_t* s)
{
    noteLock();
    return nextLockCalls().semWait (s);
}

int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
{
    // Counts once per call, however long the wait lasts.
    noteLock();
    return nextLockCalls().condWait (c, m);
}

int pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t)
{
    noteLock();
    return nextLockCalls().condTimedWait (c, m, t);
}
} // extern "C"

#endif // TEV_SANITIZED
