// Asks, before Qt starts, whether the display it would open can be reached: Qt aborts on one
// it cannot open, so the program says so itself.
#pragma once

#include <string>

namespace ce {

class QtDisplayProbe {
  public:
    // The one line to print when there is no display to draw on, empty when there is one;
    // -platform and -display among the arguments choose as they will for Qt. When only one of
    // an X and a Wayland display answers, Qt is pointed at that one.
    static std::string Problem(int argc, char** argv);

  private:
    // A local X display answers when its server's socket takes a connection.
    static bool XAnswers(const std::string& display);
    static bool WaylandAnswers(const std::string& socket);
    // The socket a WAYLAND_DISPLAY names: itself when absolute, else in XDG_RUNTIME_DIR.
    static std::string WaylandSocket(const std::string& display);
};

} // namespace ce
