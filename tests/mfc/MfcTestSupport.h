// Shared fixtures of the class library's tests: an event log and a plain control class.
#pragma once

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "mfc/Afx.h"
#include "null/NullDriver.h"

namespace mfctest {

// One step of a message flow: who saw what, with which code, about which window.
struct Event {
    std::string who;
    UINT message;
    UINT code;
    HWND hwnd;
    bool operator==(const Event& o) const {
        return who == o.who && message == o.message && code == o.code && hwnd == o.hwnd;
    }
};
inline std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << "{" << e.who << ", 0x" << std::hex << e.message << ", 0x" << e.code << std::dec
               << ", " << static_cast<const void*>(e.hwnd) << "}";
}

std::vector<Event>& Log();
void Record(const char* who, UINT message, UINT code, HWND hwnd);

// A control whose own procedure records what reaches it ("proc") and answers
// kOriginalMessage with kOriginalResult + wParam.
constexpr UINT kOriginalMessage = WM_APP + 50;
constexpr LRESULT kOriginalResult = 1000;
LPCWSTR ControlClass();
LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

HWND CreateControl(HWND parent, int id, DWORD style = 0);

// Fresh driver records, no windows left over.
class MfcTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace mfctest
