/*
 * Works out which displays Qt would try, from the arguments and the environment, and tests each by
 * connecting to its local socket. Problem drives it all: it settles the platforms, then the
 * display names, then probes them and returns an error line or an empty string. It may also set
 * QT_QPA_PLATFORM, so it has to run before the QApplication is created.
 */
#include "qt/QtDisplayProbe.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "kernel/LocalSocket.h"

namespace ce {

namespace {

constexpr int kConnectTimeoutMs = 2000;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The value of Qt's option -name (or --name) as Qt takes it, the last one given; else `value`.
std::string Option(int argc, char** argv, const char* name, std::string value) {
    const std::string single = std::string("-") + name;
    // Stopping one short of the end guarantees that an option has a value after it. A later match
    // overwrites an earlier one, and the value itself is skipped as a possible option name.
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == single || argv[i] == "-" + single) {
            value = argv[++i];
        }
    }
    return value;
}

} // namespace

bool QtDisplayProbe::XAnswers(const std::string& display) {
    // [host]:number[.screen]; a display on another host (ssh -X) is left for Qt to open.
    const std::size_t colon = display.rfind(':');
    const std::string host = colon == std::string::npos ? display : display.substr(0, colon);
    if (colon == std::string::npos || (!host.empty() && host != "unix")) {
        return true;
    }
    // For ":0.1" the colon is at 0 and the dot at 2, so one character is taken: "0". Without a dot
    // the count is huge and substr stops at the end of the string.
    const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    LocalSocket probe;
    return probe.Connect("/tmp/.X11-unix/X" + number, kConnectTimeoutMs) ==
           LocalSocket::Reach::Connected;
}

std::string QtDisplayProbe::WaylandSocket(const std::string& display) {
    // The name must not be empty, since front() needs a character; Problem calls this with a
    // non-empty name.
    if (display.front() == '/') {
        return display;
    }
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    return runtime.empty() ? display : runtime + "/" + display;
}

bool QtDisplayProbe::WaylandAnswers(const std::string& socket) {
    // Still relative when XDG_RUNTIME_DIR is unset, so there is no socket path to try.
    if (socket.front() != '/') {
        return false;
    }
    LocalSocket probe;
    return probe.Connect(socket, kConnectTimeoutMs) == LocalSocket::Reach::Connected;
}

std::string QtDisplayProbe::Problem(int argc, char** argv) {
    const std::string platforms = Option(argc, argv, "platform", Env("QT_QPA_PLATFORM"));
    const bool anyPlatform = platforms.empty();
    bool xcb = anyPlatform;
    bool waylandPlatform = anyPlatform;
    // Qt tries a list of platforms in turn; one that needs neither display (offscreen, vnc,
    // ...) always starts.
    for (std::size_t at = 0; at <= platforms.size() && !anyPlatform;) {
        const std::size_t end = std::min(platforms.find(';', at), platforms.size());
        const std::string name = platforms.substr(at, end - at);
        if (name.rfind("xcb", 0) == 0) {
            xcb = true;
        } else if (name.rfind("wayland", 0) == 0) {
            waylandPlatform = true;
        } else if (!name.empty()) {
            return {};
        }
        at = end + 1;
    }
    const std::string x = xcb ? Option(argc, argv, "display", Env("DISPLAY")) : "";
    const std::string wayland = waylandPlatform ? Env("WAYLAND_DISPLAY") : "";
    if (x.empty() && wayland.empty()) {
        return "Posvia: no display (set DISPLAY or WAYLAND_DISPLAY, or use posvia-find)";
    }
    const std::string socket = wayland.empty() ? "" : WaylandSocket(wayland);
    const bool xAnswers = !x.empty() && XAnswers(x);
    const bool waylandAnswers = !socket.empty() && WaylandAnswers(socket);
    // A platform the user named is left alone. With a free choice and one answering display, Qt is
    // steered to that one; if both or neither answer, nothing is set.
    if (anyPlatform && xAnswers != waylandAnswers) {
        qputenv("QT_QPA_PLATFORM", QByteArray(xAnswers ? "xcb" : "wayland"));
    }
    if (xAnswers || waylandAnswers) {
        return {};
    }
    std::string names = x;
    if (!socket.empty()) {
        names += names.empty() ? socket : " or " + socket;
    }
    return "Posvia: cannot open display " + names;
}

} // namespace ce
