// Measures and breaks text into lines as DrawTextW does, with the driver's metrics.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driver/Driver.h"

namespace ce {

class TextLayout {
  public:
    struct Line {
        std::size_t start;
        std::size_t length;
        int width;
    };

    TextLayout(const LOGFONTW& font, UINT format);

    // Width of one line: prefixes (&) taken out unless DT_NOPREFIX, tabs expanded to every
    // eighth average character width with DT_EXPANDTABS.
    int Width(std::u16string_view line) const;
    // The lines of a text: one with DT_SINGLELINE; else one per line break, and with
    // DT_WORDBREAK words move to a new line where they would pass maxWidth.
    std::vector<Line> Lines(std::u16string_view text, int maxWidth) const;
    int LineHeight() const { return m_metrics.height; }

  private:
    int MeasurePlain(std::u16string_view text) const;
    void BreakParagraph(std::u16string_view text, std::size_t start, std::size_t end, int maxWidth,
                        std::vector<Line>& lines) const;

    const LOGFONTW& m_font;
    UINT m_format;
    FontMetrics m_metrics;
};

} // namespace ce
