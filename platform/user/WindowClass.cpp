/*
 * Keeps one list of window classes and serves the Win32 class calls at the end of the file from
 * it. Registration stores a copy of the caller's description under its own name and a new atom.
 * Lookups take either a name or an atom and scan the list from the front. Register and Find both
 * add the built-in classes first if they are not there yet, so a program's class cannot take a
 * built-in name.
 */
#include "user/WindowClass.h"

#include "user/ComboBox.h"
#include "user/UserInternal.h"

namespace ce {

namespace {

// Folds A to Z only, for example 'B' (66) to 'b' (98). Other letters must match exactly.
char16_t FoldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

WindowClassTable& WindowClassTable::Instance() {
    static WindowClassTable table;
    return table;
}

ATOM WindowClassTable::Register(const WNDCLASSW& wc) {
    if (!m_builtins) {
        RegisterBuiltins();
    }
    if (wc.lpszClassName == nullptr || IS_INTRESOURCE(wc.lpszClassName) ||
        wc.lpszClassName[0] == 0 || wc.lpfnWndProc == nullptr) {
        return 0;
    }
    std::u16string name(wc.lpszClassName);
    // Names must be unique without regard to case, so registering "BUTTON" returns 0 because the
    // built-in "Button" is already in the list.
    if (FindName(name)) {
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = name;
    cls->info = wc;
    // The caller's strings may go away after the call. The name lives on in cls->name, and the
    // menu name is not kept.
    cls->info.lpszClassName = nullptr;
    cls->info.lpszMenuName = nullptr;
    cls->atom = m_nextAtom++;
    m_classes.push_back(cls);
    return cls->atom;
}

bool WindowClassTable::Unregister(LPCWSTR name) {
    auto cls = Find(name);
    if (!cls) {
        return false;
    }
    // Only the table's reference goes: whoever still holds the shared pointer keeps the record
    // alive.
    std::erase(m_classes, cls);
    return true;
}

std::shared_ptr<WindowClass> WindowClassTable::Find(LPCWSTR nameOrAtom) {
    if (!m_builtins) {
        RegisterBuiltins();
    }
    if (nameOrAtom == nullptr) {
        return nullptr;
    }
    if (IS_INTRESOURCE(nameOrAtom)) {
        // The pointer value itself is the atom here, so it must not be read as a string.
        ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom));
        for (const auto& cls : m_classes) {
            if (cls->atom == atom) {
                return cls;
            }
        }
        return nullptr;
    }
    return FindName(nameOrAtom);
}

std::shared_ptr<WindowClass> WindowClassTable::FindName(std::u16string_view name) const {
    for (const auto& cls : m_classes) {
        if (SameName(cls->name, name)) {
            return cls;
        }
    }
    return nullptr;
}

void WindowClassTable::RegisterBuiltins() {
    // Must be set before the loop: Register calls back into this method while the flag is false,
    // which would never end.
    m_builtins = true;
    struct Builtin {
        LPCWSTR name;
        WNDPROC proc;
        int background;
    };
    const Builtin builtins[] = {
        {u"#32770", DefDlgProcW, COLOR_STATIC},
        {u"Button", ButtonProc, -1},
        {u"Static", StaticProc, -1},
        {u"ComboBox", ComboBox::WndProc, -1},
    };
    for (const auto& b : builtins) {
        WNDCLASSW wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = b.proc;
        wc.lpszClassName = b.name;
        // A colour index plus one stands for that system colour's brush, as in Win32.
        wc.hbrBackground = b.background >= 0
                               ? reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(b.background + 1))
                               : nullptr;
        // Atoms follow the order of the array: "#32770" gets 0xC000 and "ComboBox" 0xC003, so the
        // program's first class gets 0xC004.
        Register(wc);
    }
}

} // namespace ce

ATOM RegisterClassW(const WNDCLASSW* wc) {
    return wc ? ce::WindowClassTable::Instance().Register(*wc) : 0;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    return ce::WindowClassTable::Instance().Unregister(className);
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* wc) {
    auto cls = ce::WindowClassTable::Instance().Find(className);
    if (!cls || !wc) {
        return FALSE;
    }
    *wc = cls->info;
    // Points into the table's record, so the caller may use it only while that class exists.
    wc->lpszClassName = cls->name.c_str();
    return TRUE;
}
