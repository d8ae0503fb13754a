// Temporary wrappers of handles that have no owning object (internal to the library).
#pragma once

#include <deque>
#include <memory>
#include <unordered_map>

namespace ce {

// Wrappers that do not own their handle. A pointer stays valid until many newer wrappers of
// the same kind have been made, which is well past the handler that asked for it.
template <class T, class H> class TemporaryWrappers {
  public:
    ~TemporaryWrappers() {
        for (auto& entry : m_map) {
            entry.second->Detach();
        }
    }

    template <class Attach> T* Get(H handle, Attach attach) {
        auto it = m_map.find(handle);
        if (it != m_map.end()) {
            return it->second.get();
        }
        if (m_map.size() >= kLimit) {
            Trim();
        }
        auto wrapper = std::make_unique<T>();
        attach(*wrapper, handle);
        T* result = wrapper.get();
        m_map.emplace(handle, std::move(wrapper));
        m_order.push_back(handle);
        return result;
    }

  private:
    static constexpr std::size_t kLimit = 256;

    void Trim() {
        while (m_map.size() > kLimit / 2 && !m_order.empty()) {
            auto it = m_map.find(m_order.front());
            m_order.pop_front();
            if (it != m_map.end()) {
                it->second->Detach();
                m_map.erase(it);
            }
        }
    }

    std::unordered_map<H, std::unique_ptr<T>> m_map;
    std::deque<H> m_order;
};

} // namespace ce
