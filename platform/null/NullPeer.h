// The null driver's peer of a window: it records what the core tells it, and paints on a
// recording surface when asked to update.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "driver/Driver.h"
#include "null/RecordingSurface.h"

namespace ce {

struct PeerCall {
    PeerChange what;
    WPARAM wParam;
    LPARAM lParam;
};

class NullPeer : public IWindowPeer {
  public:
    explicit NullPeer(HWND hwnd) : m_hwnd(hwnd) {}

    void Changed(PeerChange what, WPARAM wParam, LPARAM lParam) override;
    void Invalidate(const RECT* rect) override;
    // Sends WM_PAINT inside a PaintScope when something is invalid.
    void Update() override;
    // The core is the editor here: erased and committed text arrive as WM_CHAR, at once.
    void InputText(int erase, std::u16string_view commit, std::u16string_view preedit) override;
    // The pre-edit text the input panel shows in this window now.
    const std::u16string& Preedit() const { return m_preedit; }

    // Changes are kept from StartRecording on, so that a peer nobody reads
    // (posvia-find's list of thousands of rows) does not hold one record a row.
    void StartRecording();
    void StopRecording();
    const std::vector<PeerCall>& Changes() const { return m_changes; }
    bool HasPendingPaint() const { return m_pending; }
    int PaintCount() const { return m_paints; }
    // The surface of the last paint (empty before the first).
    const RecordingSurface& LastPaint() const { return *m_lastPaint; }
    void ClearRecords();

  private:
    HWND m_hwnd;
    std::u16string m_preedit;
    bool m_recording = false;
    std::vector<PeerCall> m_changes;
    bool m_pending = false;
    bool m_pendingAll = false;
    RECT m_pendingRect{};
    int m_paints = 0;
    std::unique_ptr<RecordingSurface> m_lastPaint = std::make_unique<RecordingSurface>();
};

// The null peer of a window, NULL when its peer is another driver's or it has none.
NullPeer* GetNullPeer(HWND hwnd);

} // namespace ce
