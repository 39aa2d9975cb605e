// Prefetching for the walks of a frame over many objects: each item of a long list (a scene's
// children, a render queue) is reached through several levels of pointers, each level a cache
// miss once the scene outgrows the caches. A walk starts those loads a few items ahead, so that
// the item it steps is already near when it gets there.
//
// Following the pointers ahead costs nearly what following them for real does, so an item that
// reaches far notes the blocks its step read as it runs (`LineRecord`), and the next frame's walk
// asks for all of them in one stage. Objects rarely move between frames; when one has, the hint is
// only wasted.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Starts loading the cache line that holds `address`. Never faults, whatever the address: a hint
// about an object that has gone since is only wasted. The empty volatile statement keeps the
// compiler from taking a function that only prefetches for one without effect and dropping its
// calls.
inline void prefetchLine(const void* address)
{
    __builtin_prefetch(address);
    asm volatile("" : : "r"(address));
}

// Every line of the `bytes` bytes from `address`.
inline void prefetchLines(const void* address, size_t bytes)
{
    if (bytes == 0)
        return;
    const char* from = static_cast<const char*>(address);
    const char* last = from + bytes - 1;
    for (; from <= last; from += 64)
        prefetchLine(from);
    // The last line, when the block does not start on a line.
    prefetchLine(last);
}

// Before the step at `index` of a walk over `count` items: item index + stages - s gets stage s,
// for each s below `stages`. Stage s of an item reads only the lines that its stage s - 1 asked
// for one step before; a step of such a walk is long beside the time a line takes to arrive.
template <typename Stage> inline void prefetchAhead(size_t index, size_t count, int stages, Stage&& stage)
{
    for (int s = 0; s < stages; ++s) {
        const size_t ahead = index + static_cast<size_t>(stages - s);
        if (ahead < count)
            stage(ahead, s);
    }
}

// The blocks of memory a step read, noted while they are at hand, for asking for all of them
// before the step's next run. One word a block: the address of its first line, with the number of
// lines after it in the low six bits. Blocks noted past the capacity are dropped.
class LineRecord {
public:
    static constexpr int kCapacity = 20;
    // Noting costs about what following the pointers does, and objects rarely move: an empty
    // record is noted at its step, any other every kRenoteEvery steps, in a phase taken from its
    // address so that many records made together are not all noted in one frame.
    static constexpr uint32_t kRenoteEvery = 64;

    LineRecord() : _steps(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this) >> 6)) {}
    // Whether the step now running should note its record anew; counts the step.
    bool due() { return _count == 0 || ++_steps % kRenoteEvery == 0; }
    void clear() { _count = 0; }
    // The lines of the `bytes` bytes from `address`; nothing for a null address. A block that
    // starts on or right after the last one's lines extends it.
    void note(const void* address, size_t bytes = 1)
    {
        if (!address || bytes == 0)
            return;
        const uintptr_t at = reinterpret_cast<uintptr_t>(address);
        uintptr_t line = at & ~kLineMask;
        uintptr_t end = (at + bytes - 1) & ~kLineMask; // its last line
        if (_count > 0) {
            const uintptr_t lastLine = _blocks[_count - 1] & ~kLineMask;
            const uintptr_t lastEnd = lastLine + ((_blocks[_count - 1] & kLineMask) << kLineBits);
            if (line >= lastLine && line <= lastEnd + kLineSize) {
                line = lastLine;
                end = end > lastEnd ? end : lastEnd;
                --_count;
            }
        }
        while (_count < kCapacity) {
            const uintptr_t further = (end - line) >> kLineBits;
            const uintptr_t now = further < kLineMask ? further : kLineMask;
            _blocks[_count++] = line | now;
            if (further == now)
                return;
            line += (now + 1) << kLineBits;
        }
    }
    // The lines of a run of neighbouring fields, from `first` up to (not including) `end`.
    void noteSpan(const void* first, const void* end)
    {
        note(first, static_cast<size_t>(static_cast<const char*>(end) - static_cast<const char*>(first)));
    }
    int size() const { return _count; }
    // The lines the blocks hold.
    size_t lineCount() const
    {
        size_t lines = 0;
        for (int i = 0; i < _count; ++i)
            lines += (_blocks[i] & kLineMask) + 1;
        return lines;
    }
    void prefetch() const
    {
        for (int i = 0; i < _count; ++i) {
            const uintptr_t block = _blocks[i];
            const char* line = reinterpret_cast<const char*>(block & ~kLineMask);
            for (uintptr_t k = 0; k <= (block & kLineMask); ++k)
                prefetchLine(line + (k << kLineBits));
        }
    }

private:
    static constexpr int kLineBits = 6;
    static constexpr uintptr_t kLineSize = uintptr_t(1) << kLineBits;
    static constexpr uintptr_t kLineMask = kLineSize - 1;
    uintptr_t _blocks[kCapacity];
    int _count = 0;
    uint32_t _steps;
};

} // namespace engine
