/*
 * Packs rows into one string as length, code, length, address, and reads them back in that order.
 * The form decides which of the two strings OnRow fills, so of the two loops in Replay the one
 * over the empty string does nothing.
 */
#include "lookup/scan/CRecordRows.h"

bool CRecordRows::OnRow(const Text& code, const Text& address) {
    ++m_nRows;
    for (const Text* text : {&code, &address}) {
        if (GetForm() == Form::Utf8) {
            m_utf8.push_back(static_cast<char>(text->utf8.size()));
            m_utf8.append(text->utf8);
        } else {
            m_utf16.push_back(static_cast<char16_t>(text->utf16.size()));
            m_utf16.append(text->utf16);
        }
    }
    return true;
}

void CRecordRows::Clear() {
    m_nRows = 0;
    m_utf8.clear();
    m_utf16.clear();
}

bool CRecordRows::Replay(CRowSink& sink) const {
    Text code;
    Text address;
    for (std::size_t at = 0; at < m_utf8.size();) {
        for (Text* text : {&code, &address}) {
            // Through unsigned char a length of 240 comes back as 240; a signed char would give
            // -16 and a wrong step.
            const auto n = static_cast<unsigned char>(m_utf8[at]);
            text->utf8 = std::string_view(m_utf8).substr(at + 1, n);
            at += 1 + n;
        }
        if (!sink.OnRow(code, address)) {
            return false;
        }
    }
    for (std::size_t at = 0; at < m_utf16.size();) {
        for (Text* text : {&code, &address}) {
            const std::size_t n = m_utf16[at];
            text->utf16 = std::u16string_view(m_utf16).substr(at + 1, n);
            at += 1 + n;
        }
        if (!sink.OnRow(code, address)) {
            return false;
        }
    }
    return true;
}
