/*
 * Keeps rows in one of two buffers, chosen by the form fixed at construction, and converts a row's
 * encoding on the way in when it differs from that form. Rows are added at the end, so Truncate
 * drops the newest by shortening the buffer.
 */
#include "lookup/CRecordRows.h"

#include "kernel/Utf.h"

void CRecordRows::AddUnits(std::u16string_view code, std::u16string_view address) {
    ++m_count;
    if (m_form == Form::Text) {
        ce::EncodeUtf8(code, m_text);
        m_text.push_back('\t');
        ce::EncodeUtf8(address, m_text);
        m_text.push_back('\n');
        return;
    }
    m_units.push_back(static_cast<char16_t>(code.size()));
    m_units.append(code);
    m_units.push_back(static_cast<char16_t>(address.size()));
    m_units.append(address);
}

void CRecordRows::AddUtf8(std::string_view code, std::string_view address) {
    ++m_count;
    if (m_form == Form::Text) {
        m_text.append(code);
        m_text.push_back('\t');
        m_text.append(address);
        m_text.push_back('\n');
        return;
    }
    for (std::string_view text : {code, address}) {
        // The length is known only after decoding, so a zero holds its place: a two-unit text
        // begun at index 5 leaves size 8, and 8 - 5 - 1 = 2 is stored.
        const std::size_t at = m_units.size();
        m_units.push_back(0);
        ce::DecodeUtf8(text, m_units, true);
        m_units[at] = static_cast<char16_t>(m_units.size() - at - 1);
    }
}

void CRecordRows::Reserve(std::size_t textBytes) {
    if (m_form == Form::Text) {
        m_text.reserve(textBytes);
    } else {
        m_units.reserve(textBytes / 2);
    }
}

void CRecordRows::Truncate(std::size_t count, std::size_t bytes) {
    m_count = count;
    if (m_form == Form::Text) {
        m_text.resize(bytes);
    } else {
        m_units.resize(bytes / 2);
    }
}

void CRecordRows::Clear() {
    m_count = 0;
    m_text.clear();
    m_units.clear();
}

void CRecordRows::Append(const CRecordRows& other) {
    m_count += other.m_count;
    m_text.append(other.m_text);
    m_units.append(other.m_units);
}
