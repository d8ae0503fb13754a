// Which descriptors have something to read, asked of the kernel without waiting.
#pragma once

#include <vector>

namespace ce {

// Those of fds, in their order, that can be read now or have hung up or failed.
std::vector<int> ReadyDescriptors(const std::vector<int>& fds);

} // namespace ce
