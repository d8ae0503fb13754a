// Hands a matching row to its sink in the sink's form, from the bytes of the file or from the
// decoded units of a piece.
#pragma once

#include <string>
#include <string_view>

#include "lookup/CRowSink.h"

class CRowDecoder {
  public:
    explicit CRowDecoder(CRowSink& sink) : m_sink(sink) {}

    CRowSink& Sink() const { return m_sink; }

    // Each returns what the sink answered: false ends the scan.
    // Both texts well-formed UTF-8.
    bool Utf8(std::string_view code, std::string_view address);
    // Both texts CP949 that decodes without a byte left over.
    bool Cp949(std::string_view code, std::string_view address);
    bool Units(std::u16string_view code, std::u16string_view address);

  private:
    CRowSink& m_sink;
    std::string m_code8;
    std::string m_address8;
    std::u16string m_code16;
    std::u16string m_address16;
};
