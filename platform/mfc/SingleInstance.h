// One copy of an executable at a time: a named mutex, and a local socket through which a
// running copy is asked to come to the front.
#pragma once

#include <functional>
#include <string>

#include "kernel/DeadlineTimer.h"
#include "kernel/LocalListener.h"
#include "kernel/LocalSocket.h"
#include "kernel/WinDef.h"

namespace ce {

class SingleInstance {
  public:
    // name: the mutex name, the executable's path with its backslashes turned into slashes.
    explicit SingleInstance(std::u16string name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // The mutex name of the running executable (GetModuleFileNameW, at most 260 characters).
    static std::u16string NameOfThisExecutable();

    // Creates the mutex, held until the process ends; TRUE when it existed already.
    bool AlreadyRunning();
    // One look for the running copy: true when it was found and asked to come to the front.
    bool AskRunningCopyToFront();
    // The start-up rule: false when a running copy was found (this copy should end).
    // Up to `looks` looks, with waitMs after each that finds nothing.
    bool Claim(int looks = 3, DWORD waitMs = 1000);

    // Answers other copies from the UI thread's wait; bringToFront runs for each request.
    // While another copy answers, this one tries again now and then, and takes over once that
    // copy has gone, so later starts still find a copy.
    bool Listen(std::function<void()> bringToFront);
    void StopListening();
    bool IsListening() const { return m_listener.IsListening(); }

    // Where the socket lives: a directory only this user can enter.
    std::string SocketPath() const;

    // How long a copy that connected has to send its request.
    static constexpr int kRequestDeadlineMs = 200;

  private:
    // How often a copy that could not listen tries again.
    static constexpr int kListenRetryMs = 1000;

    bool StartListening();
    void OnRetryListen();
    void EndRetry();
    void OnConnectionWaiting();
    void OnRequestBytes();
    void EndRequest();

    std::u16string m_name;
    HANDLE m_mutex = NULL;
    LocalListener m_listener;
    // The one connection being heard; the listener is not watched meanwhile.
    LocalSocket m_asker;
    std::string m_request;
    DeadlineTimer m_deadline;
    DeadlineTimer m_retry;
    bool m_retrying = false;
    bool m_existed = false;
    std::function<void()> m_bringToFront;
};

// Brings a top-level window and the windows it owns to the front, activating the topmost
// enabled one.
void BringWindowFamilyToFront(HWND window);

} // namespace ce
