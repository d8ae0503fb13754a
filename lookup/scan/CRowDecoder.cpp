/*
 * Each method counts the row, then brings both texts into the form the sink asks for: views
 * already in that form go through uncopied, others are converted into the member buffers. The next
 * converted row overwrites those buffers, so a sink must copy what it keeps beyond OnRow.
 */
#include "lookup/scan/CRowDecoder.h"

#include "crt/Cp949Table.h"
#include "crt/TextDecoder.h"
#include "kernel/Utf.h"

bool CRowDecoder::Utf8(std::string_view code, std::string_view address) {
    // Counted before the sink answers, so a row on which it ends the scan is included.
    ++m_nRows;
    if (m_sink.GetForm() == CRowSink::Form::Utf8) {
        return m_sink.OnRow({code, {}}, {address, {}});
    }
    m_code16.clear();
    m_address16.clear();
    ce::DecodeUtf8(code, m_code16, true);
    ce::DecodeUtf8(address, m_address16, true);
    return m_sink.OnRow({{}, m_code16}, {{}, m_address16});
}

bool CRowDecoder::Cp949(std::string_view code, std::string_view address) {
    ++m_nRows;
    if (m_sink.GetForm() == CRowSink::Form::Utf8) {
        // Never past the buffers, even for texts longer than a line buffer holds.
        code = code.substr(0, kMostUtf8 / 3);
        address = address.substr(0, kMostUtf8 / 3);
        // The cut leaves at most 480 / 3 = 160 bytes, which at three bytes of UTF-8 each fill 480
        // at most.
        const char* codeEnd = ce::Cp949Table::ToUtf8(code, m_code8);
        const char* addressEnd = ce::Cp949Table::ToUtf8(address, m_address8);
        return m_sink.OnRow({{m_code8, static_cast<std::size_t>(codeEnd - m_code8)}, {}},
                            {{m_address8, static_cast<std::size_t>(addressEnd - m_address8)}, {}});
    }
    m_code16.clear();
    m_address16.clear();
    ce::TextDecoder cp949(ce::TextEncoding::Cp949);
    cp949.Decode(code, m_code16, true);
    cp949.Decode(address, m_address16, true);
    return m_sink.OnRow({{}, m_code16}, {{}, m_address16});
}

bool CRowDecoder::Units(std::u16string_view code, std::u16string_view address) {
    ++m_nRows;
    if (m_sink.GetForm() == CRowSink::Form::Utf16) {
        return m_sink.OnRow({{}, code}, {{}, address});
    }
    // A unit takes at most three bytes of UTF-8.
    code = code.substr(0, kMostUtf8 / 3);
    address = address.substr(0, kMostUtf8 / 3);
    // A surrogate pair takes four bytes for its two units, so it stays within that bound as well.
    const char* codeEnd = ce::EncodeUtf8(code, m_code8);
    const char* addressEnd = ce::EncodeUtf8(address, m_address8);
    return m_sink.OnRow({{m_code8, static_cast<std::size_t>(codeEnd - m_code8)}, {}},
                        {{m_address8, static_cast<std::size_t>(addressEnd - m_address8)}, {}});
}
