// The input panel's window: a Hangul keyboard that composes syllables and types them into the
// window with the focus, never taking the focus itself.
#pragma once

#include <string>
#include <vector>

#include "shell/HangulComposer.h"
#include "shell/InputPanelKeyboard.h"
#include "shell/ShellCore.h"

namespace ce {

class InputPanel : public WindowExtra {
  public:
    explicit InputPanel(HWND hwnd) : m_hwnd(hwnd) {}
    static InputPanel* Of(HWND hwnd);

    void OnLButtonDown(POINT point);
    void OnMouseMove(POINT point);
    void OnLButtonUp(POINT point);
    void OnCaptureChanged();
    void OnPaint();

    // The syllable being composed goes into the window it was composed in.
    void Commit();
    // The focus moved: what was composed elsewhere is finished there.
    void OnFocusChanged(HWND focus);
    // A window's text was set by other means: a syllable composed in it is dropped.
    void OnTextChanged(HWND hwnd);
    std::vector<SipKey> Keys() const;

  private:
    std::vector<InputPanelKey> Layout() const;
    bool Hangul() const { return !m_latin; }
    bool ShowsPressed(const InputPanelKey& key, int index) const;
    void Press(const InputPanelKey& key);
    void Deliver(int erase, const std::u16string& commit, const std::u16string& preedit);
    void PostKey(UINT vk, char16_t ch);
    void SetShift(bool shift);
    void InvalidateKey(int index);

    HWND m_hwnd;
    HangulComposer m_composer;
    // The window showing the syllable being composed, NULL when nothing is composed.
    HWND m_target = nullptr;
    bool m_delivering = false;
    bool m_latin = false;
    bool m_shift = false;
    int m_down = -1;
    bool m_inside = false;
};

} // namespace ce
