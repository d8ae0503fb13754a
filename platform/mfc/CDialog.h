// Modal dialogs from the program's templates, with the Pocket PC dialog behaviour.
#pragma once

#include "mfc/CWnd.h"
#include "shell/AygShell.h"

class CDataExchange;

class CDialog : public CWnd {
  public:
    explicit CDialog(UINT templateId, CWnd* parent = NULL);
    ~CDialog() override;

    // IDOK or IDCANCEL as the dialog ended, -1 when the template is missing or the window
    // cannot be created. A dialog without a parent is owned by the application's main window.
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    // FALSE: members to controls; TRUE: controls to members.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Runs the first data exchange and, with the full-screen switch on, the Pocket PC set-up
    // (full screen, Done button, input panel lowered). TRUE: focus to the first tab stop.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    // The full-screen switch: on from this constructor. Off, the dialog keeps its template
    // size and is centred over its owner unless it moved itself during initialisation.
    BOOL m_bFullScreen = TRUE;

  protected:
    virtual void DoDataExchange(CDataExchange* dx);

    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnSettingChange(UINT flags, LPCTSTR section);
    void OnDestroy();

    UINT m_nIDHelp;
    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    // The empty menu bar shown while the dialog runs.
    HWND m_hWndMenuBar = NULL;
    SHACTIVATEINFO m_sai{};

    DECLARE_MESSAGE_MAP()

  private:
    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
    INT_PTR HandleInitDialog();
    void TakeOver(HWND hwnd);
    void DestroyMenuBar();
    HWND FindOwner() const;
};

INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
