#include <algorithm>
#include <map>

#include "user/WindowCore.h"

namespace ce {

namespace {

struct IdleRegistry {
    std::map<int, std::function<void()>> sources;
    unsigned generation = 0;
};

// Never destroyed: the application object lets go of its sources at exit, after static
// destructors have run.
IdleRegistry& Registry() {
    static auto* registry = new IdleRegistry;
    return *registry;
}

} // namespace

void AddIdleSource(int fd, std::function<void()> onReadable) {
    IdleRegistry& r = Registry();
    r.sources[fd] = std::move(onReadable);
    ++r.generation;
}

void RemoveIdleSource(int fd) {
    IdleRegistry& r = Registry();
    if (r.sources.erase(fd) != 0) {
        ++r.generation;
    }
}

std::vector<int> IdleSourceFds() {
    std::vector<int> fds;
    for (const auto& entry : Registry().sources) {
        fds.push_back(entry.first);
    }
    return fds;
}

void RunIdleSource(int fd) {
    IdleRegistry& r = Registry();
    auto it = r.sources.find(fd);
    if (it == r.sources.end()) {
        return;
    }
    // The callback may remove its own source.
    std::function<void()> callback = it->second;
    callback();
}

unsigned IdleSourceGeneration() {
    return Registry().generation;
}

} // namespace ce
