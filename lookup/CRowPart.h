// The rows of one chunk of a search on their way to the sink that made the part.
#pragma once

#include <cstddef>

#include "lookup/CRowSink.h"

class CRowPart : public CRowSink {
  public:
    using CRowSink::CRowSink;

    std::size_t Rows() const { return m_nRows; }
    // The memory the rows take.
    virtual std::size_t Bytes() const = 0;
    // Forgets the rows once they are taken.
    virtual void Clear() = 0;

  protected:
    std::size_t m_nRows = 0;
};
