// A text file opened for reading: a C library FILE whose bytes are the decoded UTF-16.
#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

#include "crt/TextDecoder.h"
#include "kernel/WinDef.h"

namespace ce {

class TextReader {
  public:
    // How a file without a BOM that is not valid UTF-8 throughout is read: as CP949 (the one
    // rule for text files), or line by line, each line by its own bytes (LineEncodingRule).
    enum class Decoding { WholeText, PerLine };

    // The stream for a CE path, or nullptr with the last error set.
    static FILE* Open(const WCHAR* cePath, Decoding decoding = Decoding::WholeText);
    // Whether the stream came from Open (and reads as native UTF-16).
    static bool IsReader(FILE* stream);

  private:
    TextReader(int fd, TextEncoding encoding);
    ~TextReader();

    static ssize_t CookieRead(void* cookie, char* buffer, std::size_t size);
    static int CookieClose(void* cookie);
    // Where the encoding of each stretch of lines begins, for a file read line by line.
    struct Run {
        off_t start;
        TextEncoding encoding;
    };
    bool FindLineRuns();
    // Decodes more of the file into m_out; false at the end.
    bool Fill();
    // Decodes what m_raw holds, as far as it can be.
    void DecodeRaw(std::u16string& decoded);
    void Emit(const std::u16string& decoded);

    FILE* m_stream = nullptr;
    int m_fd;
    std::vector<Run> m_runs;
    std::size_t m_nextRun = 0;
    TextEncoding m_current;
    // The file offset of m_raw's first byte.
    off_t m_rawStart = 0;
    std::string m_raw;
    std::u16string m_out;
    std::size_t m_outBytes = 0;
    bool m_pendingCr = false;
    bool m_atEnd = false;
};

} // namespace ce
