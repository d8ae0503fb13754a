// Two-set (두벌식) Hangul composition through libhangul: keys are the QWERTY letters the
// jamo sit on, as libhangul's keyboard "2" takes them.
#pragma once

#include <string>

struct _HangulInputContext;

namespace ce {

class HangulComposer {
  public:
    HangulComposer();
    ~HangulComposer();
    HangulComposer(const HangulComposer&) = delete;
    HangulComposer& operator=(const HangulComposer&) = delete;

    // Text finished by a key, and the syllable being composed after it.
    struct Step {
        std::u16string commit;
        std::u16string preedit;
    };
    // One key; a key that is no jamo finishes the syllable and comes back as itself.
    Step Press(char key);
    // Takes back one jamo; false when nothing is being composed.
    bool Backspace();
    // The syllable being composed, finished; nothing is composed afterwards.
    std::u16string Flush();
    // Drops the syllable being composed.
    void Reset();
    bool Composing() const;
    std::u16string Preedit() const;

    // The jamo a key types on its own ("r" gives ㄱ, "R" gives ㄲ); empty for a key that is no
    // jamo.
    static std::u16string Jamo(char key);

  private:
    _HangulInputContext* m_context;
};

} // namespace ce
