/*
 * Splits a text into lines and measures them with the driver's font metrics. Lines cuts at line
 * breaks and hands each paragraph to BreakParagraph when words may wrap. Both measure through
 * Width, which places tab stops and leaves the runs between them to MeasurePlain. The results hold
 * offsets into the caller's text, not copies, and the font is kept by reference, so it must
 * outlive the layout.
 */
#include "user/TextLayout.h"

namespace ce {

TextLayout::TextLayout(const LOGFONTW& font, UINT format)
    : m_font(font), m_format(format), m_metrics(Driver().GetFontMetrics(font)) {}

int TextLayout::MeasurePlain(std::u16string_view text) const {
    if (text.empty()) {
        return 0;
    }
    if (m_format & DT_NOPREFIX) {
        return Driver().MeasureText(m_font, text).cx;
    }
    std::u16string shown;
    shown.reserve(text.size());
    // "&x" shows x underlined, "&&" shows one ampersand.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            // An ampersand at the very end has no character to mark and is dropped: "a&&b&"
            // measures as "a&b".
            if (i + 1 < text.size()) {
                shown += text[++i];
            }
            continue;
        }
        shown += text[i];
    }
    return shown.empty() ? 0 : Driver().MeasureText(m_font, shown).cx;
}

int TextLayout::Width(std::u16string_view line) const {
    if (!(m_format & DT_EXPANDTABS)) {
        return MeasurePlain(line);
    }
    int tab = 8 * (m_metrics.aveCharWidth > 0 ? m_metrics.aveCharWidth : 1);
    int x = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == u'\t') {
            x += MeasurePlain(line.substr(start, i - start));
            if (i < line.size()) {
                // Moves to the next stop even when x already sits on one: with stops every 48,
                // both 48 and 50 go to 96.
                x = (x / tab + 1) * tab;
            }
            start = i + 1;
        }
    }
    return x;
}

std::vector<TextLayout::Line> TextLayout::Lines(std::u16string_view text, int maxWidth) const {
    std::vector<Line> lines;
    if (m_format & DT_SINGLELINE) {
        lines.push_back(Line{0, text.size(), Width(text)});
        return lines;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\n' && text[i] != u'\r') {
            continue;
        }
        if (m_format & DT_WORDBREAK) {
            BreakParagraph(text, start, i, maxWidth, lines);
        } else {
            lines.push_back(Line{start, i - start, Width(text.substr(start, i - start))});
        }
        // Counts \r\n as one break. "a\r\n" gives two lines, the second empty, because the loop
        // also closes a line at the end of the text.
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') {
            ++i;
        }
        start = i + 1;
    }
    return lines;
}

void TextLayout::BreakParagraph(std::u16string_view text, std::size_t start, std::size_t end,
                                int maxWidth, std::vector<Line>& lines) const {
    std::size_t p = start;
    for (;;) {
        std::size_t lineEnd = p;
        std::size_t q = p;
        bool hasWord = false;
        while (q < end) {
            std::size_t w = q;
            while (w < end && text[w] == u' ') {
                ++w;
            }
            std::size_t we = w;
            while (we < end && text[we] != u' ') {
                ++we;
            }
            if (we == w) {
                q = we;
                break;
            }
            // A word wider than the line stays whole on a line of its own.
            if (hasWord && Width(text.substr(p, we - p)) > maxWidth) {
                break;
            }
            lineEnd = we;
            q = we;
            hasWord = true;
        }
        // An empty paragraph gets here without a word and still yields one line of length 0.
        lines.push_back(Line{p, lineEnd - p, Width(text.substr(p, lineEnd - p))});
        p = q;
        // Spaces at the break belong to neither line; those that open the paragraph stay in its
        // first line.
        while (p < end && text[p] == u' ') {
            ++p;
        }
        if (p >= end) {
            return;
        }
    }
}

} // namespace ce
