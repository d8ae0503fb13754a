// Text of a data file as UTF-16 units, cut into the pieces the 81-character line buffer takes
// and parsed piece by piece into the rows whose dong holds the query.
#pragma once

#include <cstddef>
#include <string_view>

#include "lookup/scan/CRowDecoder.h"

class CUnitPieces {
  public:
    CUnitPieces(std::u16string_view query, CRowDecoder& rows);

    // The next units of the text, as the file holds them: CR LF is read as LF.
    void Feed(std::u16string_view units);
    // The end of the text, which may end inside a piece or after a CR.
    void Finish();
    // Forgets a piece begun and a stop, for the next text.
    void Reset();
    // Whether the sink ended the scan; what is fed after that is passed over.
    bool Stopped() const { return m_stopped; }

  private:
    static constexpr int kLineChars = 80;

    void Put(char16_t c);
    void Parse();

    std::u16string_view m_query;
    CRowDecoder& m_rows;
    char16_t m_piece[kLineChars + 1];
    int m_fill = 0;
    bool m_pendingCr = false;
    bool m_stopped = false;
};
