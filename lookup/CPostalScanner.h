// The records of a postal-code data file whose dong field holds a query, in file order.
#pragma once

#include "mfc/CString.h"

class CPostalScanner {
  public:
    // Takes the rows of one scan, one call a matching record.
    class CRowSink {
      public:
        virtual void OnRow(const CString& code, const CString& address) = 0;

      protected:
        ~CRowSink() = default;
    };

    explicit CPostalScanner(LPCTSTR query);

    // Every line of the file is parsed in pieces of at most 80 characters, as a line buffer of
    // the record loop takes them, and each piece whose dong holds the query goes to `sink`.
    // FALSE, with the last error set, when the file cannot be opened.
    BOOL Scan(LPCTSTR path, CRowSink& sink) const;

  private:
    CString m_strQuery;
};
