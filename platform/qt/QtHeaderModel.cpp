/*
 * A table model without rows and with one column per header item, so there are captions but no
 * cells. The count is cached at construction and by Reset, while a caption is fetched from the
 * header window whenever a view asks for it.
 */
#include "qt/QtHeaderModel.h"

#include "commctrl/CommCtrl.h"
#include "qt/QtConvert.h"

namespace ce {

namespace {
constexpr int kTextMax = 260;
}

QtHeaderModel::QtHeaderModel(HWND header, QObject* parent)
    : QAbstractTableModel(parent), m_header(header),
      m_count(static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0))) {}

int QtHeaderModel::rowCount(const QModelIndex&) const {
    return 0;
}

int QtHeaderModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_count;
}

QVariant QtHeaderModel::data(const QModelIndex&, int) const {
    return QVariant();
}

QVariant QtHeaderModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !IsWindow(m_header)) {
        return QVariant();
    }
    WCHAR text[kTextMax] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = kTextMax;
    if (!SendMessageW(m_header, HDM_GETITEMW, static_cast<WPARAM>(section),
                      reinterpret_cast<LPARAM>(&item))) {
        return QVariant();
    }
    return ToQString(text);
}

// The count changes only between the begin and end calls, as Qt demands of a reset. A header
// window that is already gone leaves 0 columns.
void QtHeaderModel::Reset() {
    beginResetModel();
    m_count =
        IsWindow(m_header) ? static_cast<int>(SendMessageW(m_header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    endResetModel();
}

} // namespace ce
