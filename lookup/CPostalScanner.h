// The records of a postal-code data file whose dong field holds a query, in file order.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "lookup/CRecordRows.h"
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

    // Takes the rows as UTF-8 lines of code TAB address LF, in blocks of whole lines; false
    // ends the scan (the output has gone).
    class CTextSink {
      public:
        virtual bool OnText(std::string_view rows) = 0;

      protected:
        ~CTextSink() = default;
    };

    // How a scan shares out its work; 0 leaves the choice to the scan.
    struct Tuning {
        std::size_t chunkBytes = 0;
        unsigned threads = 0;
        // Rows held back while the file is not yet known to be UTF-8.
        std::size_t heldBytes = 0;
    };

    explicit CPostalScanner(LPCTSTR query);

    void SetTuning(const Tuning& tuning) { m_tuning = tuning; }

    // Every line of the file is parsed in pieces of at most 80 characters, as a line buffer of
    // the record loop takes them, and each piece whose dong holds the query goes to `sink`.
    // FALSE, with the last error set, when the file cannot be opened.
    BOOL Scan(LPCTSTR path, CRowSink& sink) const;
    BOOL Scan(LPCTSTR path, CTextSink& sink) const;

  private:
    using Deliver = std::function<bool(const CRecordRows& rows)>;
    BOOL Run(LPCTSTR path, CRecordRows::Form form, const Deliver& deliver) const;

    CString m_strQuery;
    Tuning m_tuning;
};
