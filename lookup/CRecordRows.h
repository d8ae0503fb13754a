// The rows of part of a search, kept in the form their sink takes them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CRecordRows {
  public:
    // Text: UTF-8 lines of code TAB address LF. Units: the UTF-16 of both texts, exactly.
    enum class Form { Text, Units };

    explicit CRecordRows(Form form = Form::Units) : m_form(form) {}

    void AddUnits(std::u16string_view code, std::u16string_view address);
    // Both texts as well-formed UTF-8.
    void AddUtf8(std::string_view code, std::string_view address);

    std::size_t Count() const { return m_count; }
    // The memory the rows take.
    std::size_t Bytes() const { return m_text.size() + 2 * m_units.size(); }
    // Room for the rows of about this many bytes of text.
    void Reserve(std::size_t textBytes);
    void Clear();
    // Drops the rows added after the first `count`, whose texts took `bytes`.
    void Truncate(std::size_t count, std::size_t bytes);
    // Adds the rows of another part, which keeps them.
    void Append(const CRecordRows& other);

    // In the Text form.
    std::string_view Text() const { return m_text; }

    // In the Units form: each row in order.
    template <typename OnRow> void ForEach(OnRow&& onRow) const {
        for (std::size_t at = 0; at < m_units.size();) {
            std::u16string_view code(m_units.data() + at + 1, m_units[at]);
            at += 1 + code.size();
            std::u16string_view address(m_units.data() + at + 1, m_units[at]);
            at += 1 + address.size();
            onRow(code, address);
        }
    }

  private:
    Form m_form;
    std::size_t m_count = 0;
    std::string m_text;
    // Each text after its length; a piece holds at most 80 units.
    std::u16string m_units;
};
