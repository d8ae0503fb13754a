// The records of a postal-code data file whose dong field holds a query, in file order.
#pragma once

#include <cstddef>
#include <string>

#include "lookup/CRowSink.h"
#include "mfc/CString.h"

class CPostalScanner {
  public:
    // Whether the file is read whole into memory first or streamed through a buffer.
    enum class Reading { Chosen, Whole, Streamed };

    // How a scan shares out its work; 0 and Chosen leave the choice to the scan.
    struct Tuning {
        std::size_t chunkBytes = 0;
        unsigned threads = 0;
        Reading reading = Reading::Chosen;
    };

    struct Result {
        // FALSE when the file could not be opened: `error` is then the errno of the open.
        BOOL opened = FALSE;
        int error = 0;
        // The rows handed to the sink, the one that ended it included.
        std::size_t rows = 0;
        // A read failed before the end of the file, which ended the scan there.
        bool readFailed = false;
        // What ended the scan early other than the sink, such as memory that ran out; empty
        // when nothing did.
        std::string problem;
    };

    explicit CPostalScanner(LPCTSTR query);

    void SetTuning(const Tuning& tuning) { m_tuning = tuning; }

    // Every line of the file is parsed in pieces of at most 80 characters, as a line buffer of
    // the record loop takes them, and each piece whose dong holds the query goes to `sink`.
    Result Scan(LPCTSTR path, CRowSink& sink) const;

  private:
    CString m_strQuery;
    Tuning m_tuning;
};
