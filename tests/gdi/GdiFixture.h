// A DC on a recording surface, without a window.
#pragma once

#include <gtest/gtest.h>

#include "gdi/GdiCore.h"
#include "null/RecordingSurface.h"
#include "user/WindowCore.h"

class GdiFixture : public ::testing::Test {
  protected:
    GdiFixture() : m_dc(ce::CreateWindowDC(nullptr, &m_surface)) {}
    ~GdiFixture() override { ce::ReleaseWindowDC(m_dc); }

    std::vector<ce::PaintRecord> Drawn(ce::PaintOp op) const { return m_surface.Of(op); }

    ce::RecordingSurface m_surface{120, 80};
    // Declared after m_surface because members are initialized in this order, and the DC is
    // created on the surface.
    HDC m_dc;
};

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Lets a failed comparison print the four edges instead of raw bytes.
inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

// The face name must be shorter than lfFaceName: its terminator comes from zeroing the struct, not
// from the loop.
inline LOGFONTW Font(const char16_t* face, LONG height) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    for (int i = 0; face[i]; ++i) {
        lf.lfFaceName[i] = face[i];
    }
    return lf;
}
