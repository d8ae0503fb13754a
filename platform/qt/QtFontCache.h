// Qt fonts for logical fonts, with their metrics, made once per distinct LOGFONTW.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "driver/Driver.h"

namespace ce {

struct QtFont {
    QFont font;
    QFontMetrics metrics;
    FontMetrics ce;
};

class QtFontCache {
  public:
    const QtFont& Get(const LOGFONTW& lf);
    SIZE Measure(const LOGFONTW& lf, std::u16string_view text);

    // The Qt font a logical font resolves to: "System", "Arial" and the other sans faces go to
    // Liberation Sans ("System" condensed to the device's narrower widths), with Noto Sans CJK
    // KR for Hangul and other CJK text.
    static QFont Make(const LOGFONTW& lf);

  private:
    std::unordered_map<std::u16string, std::unique_ptr<QtFont>> m_fonts;
};

} // namespace ce
