// One worker's part of a search: the lines of a data file that start in a range of bytes,
// read through one line buffer, and either checked as UTF-8 or searched.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "crt/FileImage.h"
#include "crt/RegularFile.h"
#include "crt/TextDecoder.h"
#include "lookup/scan/ByteScan.h"
#include "lookup/scan/ByteSearch.h"
#include "lookup/scan/CLineBuffer.h"
#include "lookup/scan/CRowDecoder.h"
#include "lookup/scan/CUnitPieces.h"

class CChunkScan {
  public:
    // What the workers of one search share.
    struct Plan {
        const ce::RegularFile* file = nullptr;
        // The file held whole in memory, read from in its place; nullptr when it is streamed.
        const ce::FileImage* image = nullptr;
        // The first byte of text, after a BOM.
        unsigned long long start = 0;
        ce::TextEncoding encoding = ce::TextEncoding::Utf8;
        // Lines of UTF-8 or CP949 parsed in their bytes; otherwise every picked line is decoded.
        bool bytes = false;
        std::u16string_view query;
        // Finds the query in the file's own bytes; nullptr when every line must be parsed.
        const ByteSearch* finder = nullptr;
        std::string_view queryBytes;
    };

    enum class Pass { Check, Search };

    struct Outcome {
        // Every byte checked was UTF-8.
        bool valid = true;
        // A read failed before the end of the file: the text ends there.
        bool readFailed = false;
        // The sink, or the one the rows are held for, ended the scan.
        bool stopped = false;
    };

    // Called after each block of lines; false ends the scan.
    using Progress = std::function<bool()>;

    CChunkScan(const Plan& plan, CRowSink& rows);

    // The lines whose first byte lies in [from, to), each read to its end; in a UTF-16 file
    // the whole text. A search hands the rows of matching records to the sink.
    Outcome Run(unsigned long long from, unsigned long long to, Pass pass,
                const Progress& progress);
    // The rows handed to the sink since the scan was made.
    std::size_t Rows() const { return m_rows.Rows(); }

  private:
    bool SeekLineStart(CLineBuffer& buffer, unsigned long long to);
    Outcome RunUnits(const Progress& progress);
    void Lines(const char* from, const char* end);
    // A line of UTF-8 or CP949 (the Form), with the first 64 bytes from its start looked at.
    template <typename Form>
    void ParsedLine(const char* line, const char* end, const ByteScan::Window& window);
    // The pieces of the text, decoded; returns the bytes used.
    std::size_t Decode(std::string_view bytes, bool atEnd);
    bool Stopped() const { return m_stopped || m_pieces.Stopped(); }

    const Plan& m_plan;
    CLineBuffer m_buffer;
    ce::TextDecoder m_decoder;
    CRowDecoder m_rows;
    CUnitPieces m_pieces;
    std::u16string m_units;
    bool m_stopped = false;
};
