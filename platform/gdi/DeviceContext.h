// A DC: the surface it draws on, its selected objects and colours, and its saved states.
#pragma once

#include <optional>
#include <vector>

#include "driver/Driver.h"
#include "gdi/WinGdi.h"

namespace ce {

struct DcState {
    HGDIOBJ pen;
    HGDIOBJ brush;
    HGDIOBJ font;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    POINT origin{0, 0};
    POINT position{0, 0};
    std::optional<RECT> clip; // device coordinates; the base clip applies as well
};

class DeviceContext {
  public:
    DeviceContext(IPaintSurface* surface, const RECT* baseClip, HGDIOBJ font, bool memory);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    static DeviceContext* Find(HDC hdc);
    static HDC Add(DeviceContext* dc);
    static void Remove(HDC hdc);

    IPaintSurface* Surface() const { return m_surface; }
    bool IsMemory() const { return m_memory; }
    DcState& State() { return m_state; }

    // Replaces one selected object; returns the previous one.
    HGDIOBJ Select(HGDIOBJ DcState::*slot, HGDIOBJ object);
    int Save();
    bool Restore(int level);

    // The clip in effect (device coordinates), base clip included.
    std::optional<RECT> EffectiveClip() const;
    // Sends a clip to the surface when it is not the one the surface has.
    IPaintSurface* Prepare(const std::optional<RECT>& clip);
    IPaintSurface* Prepare() { return Prepare(EffectiveClip()); }

    POINT ToDevice(int x, int y) const { return POINT{x + m_state.origin.x, y + m_state.origin.y}; }
    RECT ToDevice(const RECT& r) const;
    const LOGFONTW& Font() const;

  private:
    void HoldState(const DcState& state, int delta);

    IPaintSurface* m_surface;
    std::optional<RECT> m_baseClip;
    bool m_memory;
    DcState m_state;
    std::vector<DcState> m_saved;
};

} // namespace ce
