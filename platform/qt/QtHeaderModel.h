// The header's captions as a model, so QHeaderView has its sections (and screen readers their
// names).
#pragma once

#include <QAbstractTableModel>

#include "kernel/WinDef.h"

namespace ce {

class QtHeaderModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    QtHeaderModel(HWND header, QObject* parent);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The core's items changed in number: sections are made again.
    void Reset();

  private:
    HWND m_header;
    int m_count = 0;
};

} // namespace ce
