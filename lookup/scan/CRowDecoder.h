// Hands a matching row to its sink in the sink's form, from the bytes of the file or from the
// decoded units of a piece.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lookup/CRowSink.h"

class CRowDecoder {
  public:
    explicit CRowDecoder(CRowSink& sink) : m_sink(sink) {}

    CRowSink& Sink() const { return m_sink; }
    // The rows handed to the sink so far.
    std::size_t Rows() const { return m_nRows; }

    // Each returns what the sink answered: false ends the scan.
    // Both texts well-formed UTF-8.
    bool Utf8(std::string_view code, std::string_view address);
    // Both texts CP949 of a line the byte path parses, at most 160 bytes each.
    bool Cp949(std::string_view code, std::string_view address);
    // Both texts of one piece, at most 80 units each.
    bool Units(std::u16string_view code, std::u16string_view address);

  private:
    // A line the byte path parses has at most 160 bytes of CP949, each three of UTF-8 at most.
    static constexpr std::size_t kMostUtf8 = 480;

    CRowSink& m_sink;
    std::size_t m_nRows = 0;
    // One byte more, which the CP949 decoding may write past its end.
    char m_code8[kMostUtf8 + 1];
    char m_address8[kMostUtf8 + 1];
    std::u16string m_code16;
    std::u16string m_address16;
};
