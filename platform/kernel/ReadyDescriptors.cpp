/*
 * Polls all the descriptors once with a zero timeout; hang-ups and errors are reported by poll
 * unasked, and a failed poll gives the same empty list as nothing ready.
 */
#include "kernel/ReadyDescriptors.h"

#include <poll.h>

namespace ce {

std::vector<int> ReadyDescriptors(const std::vector<int>& fds) {
    std::vector<pollfd> polled;
    polled.reserve(fds.size());
    for (int fd : fds) {
        polled.push_back(pollfd{fd, POLLIN, 0});
    }
    std::vector<int> ready;
    if (polled.empty() || poll(polled.data(), polled.size(), 0) <= 0) {
        return ready;
    }
    for (const pollfd& p : polled) {
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            ready.push_back(p.fd);
        }
    }
    return ready;
}

} // namespace ce
