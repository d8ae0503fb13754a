// The rows of part of a search, held in the form of the sink they are for until their turn.
#pragma once

#include <cstddef>
#include <string>

#include "lookup/CRowPart.h"

class CRecordRows : public CRowPart {
  public:
    explicit CRecordRows(Form form) : CRowPart(form) {}

    bool OnRow(const Text& code, const Text& address) override;

    std::size_t Bytes() const override { return m_utf8.size() + 2 * m_utf16.size(); }
    void Clear() override;

    // Hands the rows on in order; false when `sink` ended the scan.
    bool Replay(CRowSink& sink) const;

  private:
    // Each text after its length: a row's text holds at most 80 units, 240 bytes of UTF-8.
    std::string m_utf8;
    std::u16string m_utf16;
};
