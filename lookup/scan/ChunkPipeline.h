// Numbered chunks of work done by several threads and taken up in number order by the caller.
#pragma once

#include <cstddef>
#include <functional>

class ChunkPipeline {
  public:
    // Hands what a chunk has so far to the caller, once every chunk before it is taken, and
    // waits until it is taken; false when the run has stopped.
    using Hand = std::function<bool()>;
    // Does the work of one chunk into the given slot.
    using Work = std::function<void(std::size_t chunk, std::size_t slot, const Hand& hand)>;
    // Takes up a chunk on the caller's thread: part of it when handed, else all that is left.
    // False stops the run.
    using Take = std::function<bool(std::size_t chunk, std::size_t slot, bool part)>;

    // Runs the chunks [first, last) with `threads` workers (the caller alone when 1). At most
    // `slots` chunks are in work or waiting to be taken, chunk c in slot c % slots, so the
    // slots bound the memory. Returns the first chunk not taken. Workers that cannot be
    // started leave the work to those that did, or to the caller; an exception from a chunk
    // stops the run and reaches the caller once every worker has ended.
    static std::size_t Run(std::size_t first, std::size_t last, unsigned threads, std::size_t slots,
                           const Work& work, const Take& take);
};
