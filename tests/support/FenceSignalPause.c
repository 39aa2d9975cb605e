// Preloaded into a test program (LD_PRELOAD): the software rasterizer's threads pause inside a
// fence's signal, after the count that makes the fence read as signalled and before they unlock
// it, so that whatever lets go of a fence on that answer alone does so while a thread is still in
// it. A fence freed while its lock is held is counted and kept (never handed back to the
// allocator, so the unlock's late write stays harmless); the test asks the counts through
// fenceSignalPauses() and fencesFreedWhileLocked().
//
// What it knows of the driver: its threads are named "llvmpipe-<n>", a fence wakes its waiters
// with pthread_cond_broadcast while it holds its lock, and the fence is a 112-byte block with its
// lock (a pthread mutex) 8 bytes in, its condition at 48, and its rank (the threads that must
// signal it) and count at 100 and 104.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stddef.h>
#include <string.h>
#include <unistd.h>

enum { LockOffset = 8, ConditionOffset = 48, RankOffset = 100, CountOffset = 104, FenceBlock = 112 };
enum { PauseMicroseconds = 20000 };

static atomic_long pauses;
static atomic_long freedWhileLocked;
static _Thread_local int rasterizerThread = -1;

long fenceSignalPauses(void)
{
    return atomic_load(&pauses);
}
long fencesFreedWhileLocked(void)
{
    return atomic_load(&freedWhileLocked);
}

static int isRasterizerThread(void)
{
    if (rasterizerThread < 0) {
        char name[16] = {0};
        pthread_getname_np(pthread_self(), name, sizeof name);
        rasterizerThread = strncmp(name, "llvmpipe-", 9) == 0;
    }
    return rasterizerThread;
}

static unsigned field(const char* fence, size_t offset)
{
    unsigned value = 0;
    memcpy(&value, fence + offset, sizeof value);
    return value;
}

static int looksLikeAFence(const char* block)
{
    const unsigned rank = field(block, RankOffset);
    return rank >= 1 && rank <= 1024 && field(block, CountOffset) <= rank;
}

int pthread_cond_broadcast(pthread_cond_t* condition)
{
    static int (*next)(pthread_cond_t*);
    if (!next)
        next = (int (*)(pthread_cond_t*))dlsym(RTLD_NEXT, "pthread_cond_broadcast");
    if (isRasterizerThread()) {
        // The last thread to count itself in: the fence reads as signalled from here on.
        const char* fence = (const char*)condition - ConditionOffset;
        const unsigned rank = field(fence, RankOffset);
        if (rank >= 1 && rank <= 1024 && field(fence, CountOffset) == rank) {
            atomic_fetch_add(&pauses, 1);
            usleep(PauseMicroseconds);
        }
    }
    return next(condition);
}

void free(void* block)
{
    static void (*next)(void*);
    if (!next)
        next = (void (*)(void*))dlsym(RTLD_NEXT, "free");
    if (block) {
        const size_t size = malloc_usable_size(block);
        if (size >= FenceBlock && size < FenceBlock + 16 && looksLikeAFence(block) &&
            field(block, LockOffset) != 0) {
            atomic_fetch_add(&freedWhileLocked, 1);
            return;
        }
    }
    next(block);
}
