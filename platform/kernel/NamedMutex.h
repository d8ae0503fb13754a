// A mutex named across the user's processes: a lock file in the private folder, on which every
// open handle holds a shared lock, so the name lives as long as one of its holders does.
#pragma once

#include <string>
#include <string_view>

#include "kernel/KernelObject.h"

namespace ce {

class NamedMutex : public KernelObject {
  public:
    // Opens the mutex of that name; Existed() tells whether another handle had it open.
    explicit NamedMutex(std::u16string_view name);
    ~NamedMutex() override;

    bool Opened() const { return m_fd >= 0; }
    bool Existed() const { return m_existed; }

    // Lock file name for a mutex name: its safe characters and a hash of the whole.
    static std::string LockFileName(std::u16string_view name);

  private:
    int m_fd = -1;
    bool m_existed = false;
};

} // namespace ce
