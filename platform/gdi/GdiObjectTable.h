// The handles of brushes, pens and fonts: what each one is and how many DCs hold it.
#pragma once

#include <unordered_map>

#include "driver/Driver.h"
#include "gdi/WinGdi.h"

namespace ce {

enum class GdiKind { Pen, Brush, Font };

struct GdiObject {
    GdiKind kind;
    bool permanent = false; // stock and system-colour objects: never deleted
    int holds = 0;          // selections in DCs, saved states included
    PenInfo pen{};
    bool nullBrush = false;
    COLORREF brushColor = 0;
    LOGFONTW font{};
};

class GdiObjectTable {
  public:
    static GdiObjectTable& Instance();

    HGDIOBJ Add(const GdiObject& object);
    GdiObject* Find(HGDIOBJ handle);
    // False for an unknown, permanent or held object.
    bool Delete(HGDIOBJ handle);
    HGDIOBJ Stock(int index) const;
    void Hold(HGDIOBJ handle, int delta);
    int LiveCount() const { return m_live + m_foreign; }
    void CountForeign(int delta) { m_foreign += delta; }

  private:
    GdiObjectTable();
    HGDIOBJ AddStock(int index, const GdiObject& object);

    std::unordered_map<std::uintptr_t, GdiObject> m_objects;
    std::unordered_map<int, HGDIOBJ> m_stock;
    std::uintptr_t m_nextKey = 1;
    int m_live = 0;
    int m_foreign = 0;
};

LOGFONTW MakeLogFont(const char16_t* face, LONG height, LONG weight);

} // namespace ce
