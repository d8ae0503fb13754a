// Shared fixtures of the class library's tests: a message log and a plain control class.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "mfc/Afx.h"
#include "null/NullDriver.h"
#include "support/MessageSequence.h"

namespace mfctest {

// What an object's handler saw: who, which message, its code, on which window and from which.
void Record(const char* who, UINT message, WPARAM code, HWND hwnd, HWND from = NULL);
// What was recorded since the test began or the log was last cleared.
const std::vector<seq::Msg>& Log();
void ClearLog();

// A control whose own procedure records what reaches it ("proc") and answers
// kOriginalMessage with kOriginalResult + wParam.
constexpr UINT kOriginalMessage = WM_APP + 50;
constexpr LRESULT kOriginalResult = 1000;
LPCWSTR ControlClass();
LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

HWND CreateControl(HWND parent, int id, DWORD style = 0);

// Fresh driver records, no windows left over, a message log of the test's own.
class MfcTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    seq::Recorder m_rec;
};

} // namespace mfctest
