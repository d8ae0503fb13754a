// A registered window class (internal to USER).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "user/WinUser.h"

namespace ce {

struct WindowClass {
    std::u16string name;
    WNDCLASSW info{};
    ATOM atom = 0;
};

// Registered classes by name (without regard to case) or by atom. The built-in classes are
// registered on first use.
class WindowClassTable {
  public:
    static WindowClassTable& Instance();
    ATOM Register(const WNDCLASSW& wc);
    bool Unregister(LPCWSTR name);
    std::shared_ptr<WindowClass> Find(LPCWSTR nameOrAtom);

  private:
    WindowClassTable() = default;
    void RegisterBuiltins();
    std::shared_ptr<WindowClass> FindName(std::u16string_view name) const;

    std::vector<std::shared_ptr<WindowClass>> m_classes;
    ATOM m_nextAtom = 0xC000;
    bool m_builtins = false;
};

} // namespace ce
