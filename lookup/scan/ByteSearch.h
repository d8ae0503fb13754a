// Finding a byte string in a large buffer, sixteen positions at a time.
#pragma once

#include <cstddef>
#include <string>

class ByteSearch {
  public:
    // `sample` is text like the haystacks to come; the rarest needle bytes in it are the ones
    // tested first.
    ByteSearch(std::string needle, const char* sample, std::size_t sampleSize);

    // The first occurrence in [from, end), or nullptr.
    const char* Find(const char* from, const char* end) const;

  private:
    std::string m_needle;
    std::size_t m_first = 0;
    std::size_t m_second = 0;
};
