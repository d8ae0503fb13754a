// A text file opened for reading: a C library FILE whose bytes are the decoded UTF-16.
#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>

#include "crt/TextDecoder.h"
#include "kernel/WinDef.h"

namespace ce {

class TextReader {
  public:
    // The stream for a CE path, or nullptr with the last error set.
    static FILE* Open(const WCHAR* cePath);
    // Whether the stream came from Open (and reads as native UTF-16).
    static bool IsReader(FILE* stream);

  private:
    TextReader(int fd, TextEncoding encoding);
    ~TextReader();

    static ssize_t CookieRead(void* cookie, char* buffer, std::size_t size);
    static int CookieClose(void* cookie);
    // Decodes more of the file into m_out; false at the end.
    bool Fill();
    void Emit(const std::u16string& decoded);

    FILE* m_stream = nullptr;
    int m_fd;
    TextDecoder m_decoder;
    std::string m_raw;
    std::u16string m_out;
    std::size_t m_outBytes = 0;
    bool m_pendingCr = false;
    bool m_atEnd = false;
};

} // namespace ce
