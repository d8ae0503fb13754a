// A mutex named across the user's processes: a lock file held with flock.
#pragma once

#include <string>
#include <string_view>

#include "kernel/KernelObject.h"

namespace ce {

class NamedMutex : public KernelObject {
  public:
    // Opens the lock file for `name`; Owned() tells whether this process now holds it.
    explicit NamedMutex(std::u16string_view name);
    ~NamedMutex() override;

    bool Opened() const { return m_fd >= 0; }
    bool Owned() const { return m_owned; }

    // Lock file name for a mutex name: its safe characters and a hash of the whole.
    static std::string LockFileName(std::u16string_view name);

  private:
    int m_fd = -1;
    bool m_owned = false;
};

} // namespace ce
