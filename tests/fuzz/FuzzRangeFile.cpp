// The range-file reader on any bytes, as a lot-number file, a road-name file or neither: it
// never faults, reads the same whatever sizes the reads come in, and every line it writes is one
// the data file's reader takes whole (80 characters with the newline, four commas, UTF-8, no
// control character).
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/PostalDataBuilder.h"
#include "data/RangeFile.h"
#include "kernel/Utf.h"

namespace {

const char kLotHeader[] = "구역번호|시도|시도영문|시군구|시군구영문|읍면동|읍면동영문|리명|산여부|"
                          "행정동|시작주번지|시작부번지|끝주번지|끝부번지\n";
const char kRoadHeader[] =
    "구역번호|시도|시도영문|시군구|시군구영문|읍면|읍면영문|도로명|도로명영문|"
    "지하여부|시작건물번호(주)|시작건물번호(부)|끝건물번호(주)|끝건물번호("
    "부)|범위종류\n";

// The bytes in reads of at most `step` bytes.
class MemorySource : public posviadata::ByteSource {
  public:
    MemorySource(std::string_view bytes, std::size_t step) : m_bytes(bytes), m_step(step) {}
    long Read(char* to, std::size_t n, std::string&) override {
        const std::size_t take = std::min({n, m_step, m_bytes.size() - m_at});
        std::copy_n(m_bytes.data() + m_at, take, to);
        m_at += take;
        return static_cast<long>(take);
    }
    bool Rewind(std::string&) override {
        m_at = 0;
        return true;
    }

  private:
    std::string_view m_bytes;
    std::size_t m_step;
    std::size_t m_at = 0;
};

struct Outcome {
    posviadata::RangeFile::Result result;
    std::string error;
    std::string data;
};

Outcome ReadAndWrite(std::string_view bytes, std::size_t step, bool english) {
    MemorySource source(bytes, step);
    posviadata::PostalDataBuilder builder(english);
    posviadata::RangeFile file(source, "fuzz");
    Outcome outcome;
    outcome.result = file.Read(builder, outcome.error);
    builder.Write([&](std::string_view block) {
        outcome.data += block;
        return true;
    });
    return outcome;
}

void CheckLines(const std::string& data) {
    if (!ce::IsValidUtf8(data.data(), data.size()) || (!data.empty() && data.back() != '\n')) {
        std::abort();
    }
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t end = data.find('\n', at);
        const std::string_view line(data.data() + at, end - at);
        std::u16string wide;
        ce::DecodeUtf8(line, wide, true);
        if (wide.size() + 1 > posviadata::kDataLineLimit ||
            std::count(line.begin(), line.end(), ',') != 4 ||
            std::any_of(line.begin(), line.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
            std::abort();
        }
        at = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks a header to put before the rest, how the reads are cut and the twins.
    const unsigned choice = data[0];
    std::string bytes = choice % 3 == 0 ? kLotHeader : choice % 3 == 1 ? kRoadHeader : "";
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool english = choice & 0x80;
    const std::size_t step = 1 + (choice >> 2) % 7 * 3;

    const Outcome whole = ReadAndWrite(bytes, bytes.size() + 1, english);
    const Outcome pieces = ReadAndWrite(bytes, step, english);
    if (whole.result != pieces.result || whole.error != pieces.error || whole.data != pieces.data) {
        std::abort();
    }
    // Nothing is kept of a text that is not read whole.
    if (whole.result != posviadata::RangeFile::Result::Read && !whole.data.empty()) {
        std::abort();
    }
    CheckLines(whole.data);
    return 0;
}
