/*
 * Turns a LOGFONTW into a ready QFont together with the metrics the core asks for. Get is the way
 * in: it builds a key and returns the stored entry on a hit; on a miss Make picks families, weight
 * and pixel size, and the resulting font is measured and stored. Measure goes through Get, so a
 * text's width and its reported height come from the same font. Nothing removes an entry.
 */
#include "qt/QtFontCache.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "gdi/WinGdi.h"
#include "qt/QtConvert.h"

namespace ce {

namespace {

constexpr int kDefaultPixels = 12;
const char* const kCjkFamily = "Noto Sans CJK KR";

// A name may fill the whole array without a terminator, so the scan stops at LF_FACESIZE as well
// as at a zero.
QString FaceOf(const LOGFONTW& lf) {
    std::size_t n = 0;
    while (n < LF_FACESIZE && lf.lfFaceName[n]) {
        ++n;
    }
    return ToQString(std::u16string_view(lf.lfFaceName, n));
}

// The device's system face is a narrow one (Tahoma-like): Liberation Sans a little condensed
// gives its widths, so dialogs laid out for the device fit its screen.
constexpr int kSystemStretch = 90;

bool IsSystemFace(const QString& lower) {
    return lower.isEmpty() || lower == "system" || lower == "tahoma" || lower == "ms shell dlg";
}

// The CJK family closes each list so Qt can fall back to it for characters the families before it
// lack. A face not matched here is tried under its own name first.
QStringList FamiliesFor(const QString& face) {
    const QString lower = face.toLower();
    if (IsSystemFace(lower) || lower == "arial" || lower == "ms sans serif" ||
        lower == "helvetica" || lower == "gulim" || lower == "굴림") {
        return {"Liberation Sans", kCjkFamily};
    }
    if (lower == "courier new" || lower == "courier") {
        return {"Liberation Mono", kCjkFamily};
    }
    if (lower == "times new roman") {
        return {"Liberation Serif", kCjkFamily};
    }
    return {face, "Liberation Sans", kCjkFamily};
}

// Each field that BaseFont or Make reads must go in here, or two different fonts would share one
// entry. The three numbers take six units in front, so the name cannot be mistaken for them; ASCII
// letters are folded, so "Tahoma" and "tahoma" meet in one entry.
std::u16string KeyOf(const LOGFONTW& lf) {
    std::u16string key;
    auto add = [&key](long v) {
        key.push_back(static_cast<char16_t>(v & 0xFFFF));
        key.push_back(static_cast<char16_t>((v >> 16) & 0xFFFF));
    };
    add(lf.lfHeight);
    add(lf.lfWeight);
    add(lf.lfItalic | (lf.lfUnderline << 8) | (lf.lfStrikeOut << 16));
    for (std::size_t i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) {
        char16_t c = lf.lfFaceName[i];
        key.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c);
    }
    return key;
}

QFont BaseFont(const LOGFONTW& lf) {
    QFont font;
    QString face = FaceOf(lf);
    font.setFamilies(FamiliesFor(face));
    if (IsSystemFace(face.toLower())) {
        font.setStretch(kSystemStretch);
    }
    int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp(static_cast<int>(lf.lfWeight), 100, 900);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    font.setKerning(false);
    return font;
}

} // namespace

QFont QtFontCache::Make(const LOGFONTW& lf) {
    QFont font = BaseFont(lf);
    if (lf.lfHeight < 0) {
        // The character height, without internal leading: Qt's pixel size.
        font.setPixelSize(std::max(1, static_cast<int>(-lf.lfHeight)));
    } else if (lf.lfHeight > 0) {
        // The cell height: scale from the font's own ascent + descent.
        QFont probe = font;
        // The trial size gives the ratio of cell to pixels: if ascent plus descent is 115 here, a
        // height of 23 gives 23 * 100 / 115 = 20 pixels.
        probe.setPixelSize(100);
        QFontMetrics m(probe);
        int cell = std::max(1, m.ascent() + m.descent());
        int pixels = std::max(
            1, static_cast<int>(std::lround(static_cast<double>(lf.lfHeight) * 100.0 / cell)));
        font.setPixelSize(pixels);
        // Metrics are whole pixels, so the scaled size can still come out too tall. It shrinks
        // until the cell fits, or stops at 1 pixel.
        while (pixels > 1) {
            QFontMetrics fit(font);
            if (fit.ascent() + fit.descent() <= lf.lfHeight) {
                break;
            }
            font.setPixelSize(--pixels);
        }
    } else {
        font.setPixelSize(kDefaultPixels);
    }
    return font;
}

const QtFont& QtFontCache::Get(const LOGFONTW& lf) {
    std::u16string key = KeyOf(lf);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) {
        return *it->second;
    }
    QFont font = Make(lf);
    QFontMetrics m(font);
    FontMetrics ce{};
    ce.ascent = m.ascent();
    ce.descent = m.descent();
    ce.height = ce.ascent + ce.descent;
    // The part of the cell beyond the pixel size: a cell of 23 at 20 pixels leaves 3.
    ce.internalLeading = std::max(0, ce.height - font.pixelSize());
    ce.externalLeading = std::max(0, m.leading());
    ce.aveCharWidth = std::max(1, m.averageCharWidth());
    ce.maxCharWidth = std::max(ce.aveCharWidth, m.maxWidth());
    auto entry = std::make_unique<QtFont>(QtFont{font, m, ce});
    const QtFont& ref = *entry;
    // The map holds pointers, so references handed out earlier stay valid when it rehashes.
    m_fonts.emplace(std::move(key), std::move(entry));
    return ref;
}

SIZE QtFontCache::Measure(const LOGFONTW& lf, std::u16string_view text) {
    const QtFont& f = Get(lf);
    return SIZE{static_cast<LONG>(f.metrics.horizontalAdvance(ToQString(text))),
                static_cast<LONG>(f.ce.height)};
}

} // namespace ce
