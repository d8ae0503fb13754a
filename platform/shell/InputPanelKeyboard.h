// The keys of the input panel: a two-set Hangul keyboard over the QWERTY letters, a Latin layer
// on the same keys, digits on both.
#pragma once

#include <string>
#include <vector>

#include "user/WinUser.h"

namespace ce {

constexpr int SIPKEY_CHAR = 0;  // types its letter or digit (a jamo on the Hangul layer)
constexpr int SIPKEY_SHIFT = 1; // the next letter shifted: ㅃㅉㄸㄲㅆㅒㅖ, capitals
constexpr int SIPKEY_MODE = 2;  // 한/영: Hangul or Latin letters
constexpr int SIPKEY_SPACE = 3;
constexpr int SIPKEY_BACK = 4;
constexpr int SIPKEY_ENTER = 5;

struct InputPanelKey {
    int kind;
    char key; // SIPKEY_CHAR: the lower-case letter or digit of the key
    RECT rect;
};

class InputPanelKeyboard {
  public:
    // The keys laid out over a panel's client area, top row first.
    static std::vector<InputPanelKey> Layout(const RECT& client);
    // The index of the key under a point, -1 for none.
    static int KeyAt(const std::vector<InputPanelKey>& keys, POINT point);
    // What a character key sends: its letter, upper case when shifted.
    static char Typed(const InputPanelKey& key, bool shift);
    // What the key shows, and what a screen reader calls it.
    static std::u16string Label(const InputPanelKey& key, bool hangul, bool shift);
    static std::u16string Name(const InputPanelKey& key, bool hangul, bool shift);
};

} // namespace ce
