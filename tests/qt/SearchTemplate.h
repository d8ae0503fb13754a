// A dialog template laid out as the main search dialog's (controls, styles, rectangles).
#pragma once

#include "user/WinUser.h"

namespace qttest {

constexpr int kDongId = 1000;
constexpr int kSearchId = 1001;
constexpr int kResultsId = 1002;

inline const DLGTEMPLATE_DATA& SearchTemplate() {
    static const DLGITEMTEMPLATE_DATA items[] = {
        {0x50010001, 0, 103, 7, 29, 12, kSearchId, u"Button", u"검색"},
        {0x50020000, 0, 7, 9, 10, 11, -1, u"Static", u"동"},
        {0x50810001, 0, 7, 25, 125, 119, kResultsId, u"SysListView32", u"List1"},
        {0x50210002, 0, 17, 7, 86, 80, kDongId, u"ComboBox", u""},
    };
    static const DLGTEMPLATE_DATA tmpl{0x90C00040,  0x80040000, 0,         0,     139, 151,
                                       u"포스비아", 8,          u"System", items, 4};
    return tmpl;
}

} // namespace qttest
