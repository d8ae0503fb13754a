/*
 * Stores a row's item data and text as given.
 */
#include "listctrl/CSortItem.h"

CSortItem::CSortItem(LPARAM lParam, const CString& strText)
    : m_lParam(lParam), m_strText(strText) {}

CSortItem::~CSortItem() {}
