// Text of a data file as UTF-16 units, cut into the pieces the 81-character line buffer takes
// and parsed piece by piece into the rows whose dong holds the query.
#pragma once

#include <cstddef>
#include <string_view>

#include "lookup/CRecordRows.h"

class CUnitPieces {
  public:
    CUnitPieces(std::u16string_view query, CRecordRows& rows);

    // The next units of the text, as the file holds them: CR LF is read as LF.
    void Feed(std::u16string_view units);
    // The end of the text, which may end inside a piece or after a CR.
    void Finish();

  private:
    static constexpr int kLineChars = 80;

    void Put(char16_t c);
    void Parse();

    std::u16string_view m_query;
    CRecordRows& m_rows;
    char16_t m_piece[kLineChars + 1];
    int m_fill = 0;
    bool m_pendingCr = false;
};
