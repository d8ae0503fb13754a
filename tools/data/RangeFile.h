// Reads a range file: fields between bars, UTF-8 (with or without BOM) or CP949, LF or CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/RangeRecord.h"

namespace posviadata {

class RangeFile {
  public:
    explicit RangeFile(std::string path);

    // Appends the file's records; false with a message naming the file (and line) otherwise.
    bool Read(std::vector<RangeRecord>& records, std::string& error) const;

    const std::string& Path() const { return m_path; }

  private:
    bool Decode(const std::string& bytes, std::vector<std::u16string>& lines,
                std::string& error) const;
    bool Parse(std::u16string_view line, std::size_t number, RangeRecord& record,
               std::string& error) const;
    bool CheckFieldCount(std::size_t count, std::size_t number, std::string& error) const;
    std::string Where(std::size_t line) const;

    std::string m_path;
};

} // namespace posviadata
