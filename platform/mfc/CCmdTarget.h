// Objects with a message map; also the owners of the wait cursor.
#pragma once

#include "mfc/AfxMsgMap.h"
#include "mfc/CObject.h"

class CCmdTarget : public CObject {
  public:
    CCmdTarget() = default;
    ~CCmdTarget() override;

    // The wait cursor shows while the count of Begin calls not yet ended is positive.
    void BeginWaitCursor();
    void EndWaitCursor();

  protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

namespace ce {
// +1 and -1 move the wait-cursor count (never below 0); 0 shows the cursor for the count.
void DoWaitCursor(int code);
// Takes the wait cursor down whatever the count (before a message box).
void ResetWaitCursor();
int GetWaitCursorCount();
} // namespace ce
