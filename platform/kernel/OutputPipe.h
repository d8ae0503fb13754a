// A larger pipe buffer for standard output, so a writer of many rows is not held up by its reader.
#pragma once

#include <cstddef>

namespace ce {

// Asks for at least `bytes` of buffer when standard output is a pipe; false when it is not a
// pipe or the system refuses (the buffer then stays as it was).
bool WidenOutputPipe(std::size_t bytes);

} // namespace ce
