// lock-wait: a preloaded library that counts contended mutexes. Every pthread_mutex_lock
// first tries the lock; when another thread holds it, the wait is timed and booked to the
// mutex and to the function that asked for it. At exit the contended mutexes are printed,
// most waited first, to stderr.
//
// usage: LD_PRELOAD=liblockwait.so PROGRAM ...

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { kSlots = 4096 };

struct Slot {
    void* _Atomic Mutex;  // null: free
    _Atomic int Named;    // Where is filled
    char Where[160];      // library and function of the first caller that waited for it
    _Atomic uint64_t Locks, Waits, WaitNanoseconds;
};

static struct Slot slots[kSlots];
static int (*realLock)(pthread_mutex_t*);

static uint64_t Now(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000000000u + (uint64_t)now.tv_nsec;
}

// The mutex's slot by open addressing; null when the table is full.
static struct Slot* SlotOf(void* mutex) {
    size_t index = ((uintptr_t)mutex >> 4) % kSlots;
    for (int probe = 0; probe < kSlots; ++probe, index = (index + 1) % kSlots) {
        void* expected = NULL;
        if (slots[index].Mutex == mutex) return &slots[index];
        if (slots[index].Mutex == NULL &&
            __atomic_compare_exchange_n((void**)&slots[index].Mutex, &expected, mutex, 0,
                                        __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            return &slots[index];
        if (slots[index].Mutex == mutex) return &slots[index];
    }
    return NULL;
}

static void Name(struct Slot* slot, void* caller) {
    Dl_info where;
    const char* object = "?";
    const char* function = "?";
    if (dladdr(caller, &where)) {
        const char* slash = where.dli_fname ? strrchr(where.dli_fname, '/') : NULL;
        object = slash ? slash + 1 : where.dli_fname ? where.dli_fname : "?";
        function = where.dli_sname ? where.dli_sname : "(internal)";
    }
    snprintf(slot->Where, sizeof slot->Where, "%s %s", object, function);
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
    if (!realLock) realLock = (int (*)(pthread_mutex_t*))dlsym(RTLD_NEXT, "pthread_mutex_lock");
    struct Slot* slot = SlotOf(mutex);
    if (slot) slot->Locks++;
    if (pthread_mutex_trylock(mutex) == 0) return 0;
    const uint64_t start = Now();
    const int result = realLock(mutex);
    if (slot) {
        int unnamed = 0;
        // Named while the caller's library is loaded: libraries may be gone at exit.
        if (__atomic_compare_exchange_n(&slot->Named, &unnamed, 1, 0, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST))
            Name(slot, __builtin_return_address(0));
        slot->Waits++;
        slot->WaitNanoseconds += Now() - start;
    }
    return result;
}

static int ByWait(const void* a, const void* b) {
    const struct Slot* x = a;
    const struct Slot* y = b;
    return x->WaitNanoseconds < y->WaitNanoseconds   ? 1
           : x->WaitNanoseconds > y->WaitNanoseconds ? -1
                                                     : 0;
}

__attribute__((destructor)) static void Report(void) {
    qsort(slots, kSlots, sizeof slots[0], ByWait);
    fprintf(stderr, "lock-wait: contended mutexes (waits / locks, time waited, who waited)\n");
    // Mutexes that a library's own internals wait for are summed per library.
    char libraries[16][64] = {{0}};
    uint64_t mutexes[16] = {0}, waits[16] = {0}, nanoseconds[16] = {0};
    for (int i = 0; i < kSlots && slots[i].Waits; ++i) {
        const char* internal = strstr(slots[i].Where, " (internal)");
        if (!internal) {
            fprintf(stderr, "  %8llu / %10llu  %9.3f ms  %s\n", (unsigned long long)slots[i].Waits,
                    (unsigned long long)slots[i].Locks, slots[i].WaitNanoseconds / 1e6,
                    slots[i].Where);
            continue;
        }
        const int length = (int)(internal - slots[i].Where);
        int k = 0;
        while (k < 15 && libraries[k][0] && strncmp(libraries[k], slots[i].Where, (size_t)length))
            ++k;
        snprintf(libraries[k], sizeof libraries[k], "%.*s", length, slots[i].Where);
        ++mutexes[k];
        waits[k] += slots[i].Waits;
        nanoseconds[k] += slots[i].WaitNanoseconds;
    }
    for (int k = 0; k < 16 && libraries[k][0]; ++k)
        fprintf(stderr, "  %s internals: %llu mutexes, %llu waits, %.3f ms\n", libraries[k],
                (unsigned long long)mutexes[k], (unsigned long long)waits[k], nanoseconds[k] / 1e6);
}
