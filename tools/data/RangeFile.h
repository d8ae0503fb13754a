// Reads one range text (a file or an archive member): its encoding, its kind, its records.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "crt/TextDecoder.h"
#include "data/ByteSource.h"
#include "data/PostalDataBuilder.h"
#include "data/RangeKind.h"

namespace posviadata {

class RangeFile {
  public:
    enum class Result { Read, WrongKind, BadInput, Unreadable };

    // `name` is how messages name the text: its path, or the archive's path and the member's.
    RangeFile(ByteSource& source, std::string name);

    // Adds the text's records to the builder, or nothing, with a message naming the text (and
    // the line) in `error`.
    Result Read(PostalDataBuilder& builder, std::string& error);

    RangeKind Kind() const { return m_kind; }

  private:
    enum class Mode { Utf8Unless, Utf8, Cp949 };
    enum class Pass { Done, AgainAsCp949, WrongKind, BadInput, Unreadable };
    using Fields = std::array<std::string_view, 16>;

    Pass ReadAll(Mode mode, PostalDataBuilder& builder, std::string& error);
    bool Line(std::string_view raw, PostalDataBuilder& builder, std::string& error);
    bool Decoded(std::string_view raw, std::string& error);
    bool FirstLine(std::string_view line, std::string& error);
    bool Record(std::string_view line, PostalDataBuilder& builder, std::string& error);
    // The place and the number range, which both files hold in the same fields.
    bool Shared(const Fields& f, RangeRecord& r, std::string& error);
    bool Lot(const Fields& f, PostalDataBuilder& builder, std::string& error);
    bool Road(const Fields& f, PostalDataBuilder& builder, std::string& error);
    bool Number(const Fields& f, std::size_t field, std::uint32_t& n, std::string& error,
                std::uint32_t most = 999999999);
    bool NoComma(const Fields& f, std::initializer_list<std::size_t> fields, std::string& error);
    std::string_view FieldName(std::size_t field) const;
    std::string Where() const;

    ByteSource& m_source;
    std::string m_name;
    Mode m_mode = Mode::Utf8Unless;
    RangeKind m_kind = RangeKind::Unknown;
    std::size_t m_line = 0;
    // What the first line held, for the message on a text of another kind.
    std::size_t m_firstFields = 0;
    bool m_firstIsHeader = false;
    // For CP949 that does not decode: whether the text read as UTF-8 where it first had more
    // than ASCII, and the first line that is not UTF-8.
    int m_firstNonAsciiIsUtf8 = -1;
    std::size_t m_firstBadUtf8 = 0;
    bool m_decodeFailed = false;
    bool m_seekingBadUtf8 = false;
    ce::TextDecoder m_cp949{ce::TextEncoding::Cp949};
    std::u16string m_wide;
    std::string m_text;
};

} // namespace posviadata
