// One worker's part of a search: the lines of a data file that start in a range of bytes,
// read block by block, checked as UTF-8 and searched in the same pass.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "crt/ByteSearch.h"
#include "crt/RegularFile.h"
#include "crt/TextDecoder.h"
#include "lookup/CRecordRows.h"

class CUnitPieces;

class CChunkScan {
  public:
    // What the workers of one search share.
    struct Plan {
        const ce::RegularFile* file = nullptr;
        // The first byte of text, after a BOM.
        unsigned long long start = 0;
        ce::TextEncoding encoding = ce::TextEncoding::Utf8;
        // UTF-8 parsed as bytes; otherwise every picked line is decoded.
        bool bytes = false;
        std::u16string_view query;
        // Finds the query in the file's own bytes; nullptr when every line must be parsed.
        const ce::ByteSearch* finder = nullptr;
        std::string_view queryBytes;
    };

    enum class Pass { CheckAndSearch, Check, Search };

    struct Outcome {
        // Every byte checked was UTF-8.
        bool valid = true;
        // A read failed before the end of the file: the text ends there.
        bool readFailed = false;
        // Checking and searching stopped at rows beyond what may be held.
        bool overflow = false;
        // Handing rows over found the search stopped.
        bool stopped = false;
    };

    // Hands the rows so far over (they are then taken away); false when the search stopped.
    using Hand = std::function<bool()>;

    explicit CChunkScan(const Plan& plan);
    ~CChunkScan();
    CChunkScan(const CChunkScan&) = delete;
    CChunkScan& operator=(const CChunkScan&) = delete;

    // The lines whose first byte lies in [from, to), each read to its end; in a UTF-16 file
    // the whole text. Rows go to `rows`; beyond `most` bytes of them a search hands them over,
    // and a check and search stops with overflow.
    Outcome Run(unsigned long long from, unsigned long long to, Pass pass, CRecordRows& rows,
                std::size_t most, const Hand& hand);

  private:
    std::size_t Read(unsigned long long at, std::size_t keep, bool& atEnd);
    void Lines(const char* from, const char* end);
    void Utf8Line(const char* line, const char* end);
    void Decode(const char* from, std::size_t n, bool atEnd, std::size_t* used = nullptr);
    Outcome RunUnits(CRecordRows& rows, std::size_t most, const Hand& hand);

    const Plan& m_plan;
    std::unique_ptr<ce::TextDecoder> m_decoder;
    std::string m_buffer;
    std::u16string m_units;
    CRecordRows* m_rows = nullptr;
    CUnitPieces* m_pieces = nullptr;
    bool m_readFailed = false;
};
