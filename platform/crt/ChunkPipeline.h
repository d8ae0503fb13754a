// Numbered chunks of work done by several threads and taken up in number order by the caller.
#pragma once

#include <cstddef>
#include <functional>

namespace ce {

class ChunkPipeline {
  public:
    // Does the work of one chunk into the given slot.
    using Work = std::function<void(std::size_t chunk, std::size_t slot)>;
    // Takes up a finished chunk on the caller's thread; false stops the run.
    using Take = std::function<bool(std::size_t chunk, std::size_t slot)>;

    // Runs the chunks [first, last) with `threads` workers (the caller alone when 1). At most
    // `slots` chunks are in work or waiting to be taken, chunk c in slot c % slots, so the
    // slots bound the memory. Returns the first chunk not taken.
    static std::size_t Run(std::size_t first, std::size_t last, unsigned threads, std::size_t slots,
                           const Work& work, const Take& take);
};

} // namespace ce
