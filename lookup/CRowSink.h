// Where the rows of a search go, one call a matching record, in file order.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

class CRowPart;

class CRowSink {
  public:
    // The form a sink takes the texts of its rows in: the scan decodes each matching row
    // straight to it.
    enum class Form { Utf8, Utf16 };

    // A text of a row: `utf8` for a sink of Form::Utf8 (well-formed), else `utf16`.
    struct Text {
        std::string_view utf8;
        std::u16string_view utf16;
    };

    explicit CRowSink(Form form) : m_form(form) {}
    virtual ~CRowSink() = default;

    Form GetForm() const { return m_form; }

    // One row; false ends the scan (the rows have nowhere to go).
    virtual bool OnRow(const Text& code, const Text& address) = 0;

    // Rows found on another thread go to a part made here, which this sink takes back in file
    // order; false from TakePart ends the scan. By default a part holds the rows as they come
    // and TakePart hands them to OnRow; a sink that makes its own parts takes them itself.
    virtual std::unique_ptr<CRowPart> NewPart();
    virtual bool TakePart(CRowPart& part);

  private:
    Form m_form;
};
