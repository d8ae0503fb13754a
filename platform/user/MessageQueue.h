// The posted messages of the user-interface thread.
#pragma once

#include <deque>
#include <mutex>

#include "user/WinUser.h"

namespace ce {

class MessageQueue {
  public:
    static MessageQueue& Instance();

    void Post(const MSG& msg);
    void PostQuit(int exitCode);
    // The first message that passes the filter, as PeekMessageW chooses it.
    bool Peek(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove);
    void RemoveFor(HWND hwnd);

  private:
    MessageQueue() = default;

    std::mutex m_mutex;
    std::deque<MSG> m_messages;
    bool m_quit = false;
    int m_quitCode = 0;
};

} // namespace ce
