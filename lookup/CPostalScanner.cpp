#include "lookup/CPostalScanner.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "crt/FileImage.h"
#include "crt/RegularFile.h"
#include "crt/TextDecoder.h"
#include "crt/TextEncodingRule.h"
#include "kernel/Utf.h"
#include "lookup/CRowPart.h"
#include "lookup/scan/ByteSearch.h"
#include "lookup/scan/CChunkScan.h"
#include "lookup/scan/CLineBuffer.h"
#include "lookup/scan/ChunkPipeline.h"
#include "lookup/scan/LineFinder.h"

namespace {

constexpr std::size_t kChunkBytes = 1 << 18;
// Larger texts in larger chunks, for less handing over between threads.
constexpr unsigned long long kLargeFrom = 32ull << 20;
constexpr std::size_t kLargeChunkBytes = 1 << 20;
// Texts this large are shared out among threads.
constexpr unsigned long long kParallelFrom = 4ull << 20;
constexpr unsigned kMostThreads = 8;
// Texts below this are read once into memory and both checked and searched there.
constexpr unsigned long long kWholeBelow = kParallelFrom;
// Where the rarest bytes of the query are learnt.
constexpr std::size_t kSample = 1 << 16;
// How far the start of a text is looked at for bytes that are not UTF-8.
constexpr std::size_t kLookAhead = 1 << 12;

using Pass = CChunkScan::Pass;
using Reading = CPostalScanner::Reading;

// The work of one search over its chunks. A lone worker hands its rows straight to the sink;
// several put each chunk's rows in a part of the sink's own, taken in file order.
class Search {
  public:
    Search(const CChunkScan::Plan& plan, const CPostalScanner::Tuning& tuning, CRowSink& sink)
        : m_plan(plan), m_sink(sink) {
        const unsigned long long text = plan.file->Size() - plan.start;
        m_chunkBytes = tuning.chunkBytes    ? tuning.chunkBytes
                       : text >= kLargeFrom ? kLargeChunkBytes
                                            : kChunkBytes;
        const bool utf16 = plan.encoding == ce::TextEncoding::Utf16LE ||
                           plan.encoding == ce::TextEncoding::Utf16BE;
        // A UTF-16 text is not split: its line ends are not found in its bytes alone.
        m_chunks = utf16 ? (text ? 1 : 0)
                         : static_cast<std::size_t>((text + m_chunkBytes - 1) / m_chunkBytes);
        m_threads = tuning.threads;
        if (!m_threads) {
            m_threads = text >= kParallelFrom
                            ? std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads)
                            : 1;
        }
        // Room for a slow chunk while the others go on.
        const std::size_t slots = m_threads > 1 ? m_threads + 2 : 1;
        for (std::size_t i = 0; i < slots; ++i) {
            m_slots.push_back(std::make_unique<Slot>(plan, sink, m_threads > 1));
        }
    }

    // Whether every chunk is UTF-8, as far as the file can be read.
    bool Check() {
        bool valid = true;
        Run(
            Pass::Check, [](Slot&) { return true; },
            [&](Slot& slot, bool) {
                valid = valid && slot.outcome.valid;
                return valid && !slot.outcome.readFailed;
            });
        return valid;
    }

    // Every chunk searched, its rows handed to the sink in file order.
    void Stream(CPostalScanner::Result& result) {
        // Past this a chunk's rows go over before the chunk ends, which bounds the memory.
        const std::size_t most = m_chunkBytes / 2;
        Run(
            Pass::Search, [&](Slot& slot) { return !slot.held || slot.held->Bytes() <= most; },
            [&](Slot& slot, bool part) {
                if (slot.held) {
                    m_takenRows += slot.held->Rows();
                    const bool more = m_sink.TakePart(*slot.held);
                    slot.held->Clear();
                    if (!more) {
                        return false;
                    }
                }
                if (part) {
                    return true;
                }
                result.readFailed = result.readFailed || slot.outcome.readFailed;
                return !slot.outcome.stopped && !slot.outcome.readFailed;
            });
    }

    // The rows handed to the sink: those of the parts taken, or those a lone worker gave.
    std::size_t Rows() const {
        return m_threads > 1 ? m_takenRows : m_slots.empty() ? 0 : m_slots[0]->scan.Rows();
    }

  private:
    struct Slot {
        Slot(const CChunkScan::Plan& plan, CRowSink& sink, bool hold)
            : held(hold ? sink.NewPart() : nullptr), scan(plan, held ? *held : sink) {}
        std::unique_ptr<CRowPart> held;
        CChunkScan scan;
        CChunkScan::Outcome outcome;
    };

    // `keep` tells whether a worker may go on holding its rows; `take` gets them on the
    // caller's thread, part of a chunk or the rest of it.
    template <typename Keep, typename Take> void Run(Pass pass, Keep&& keep, Take&& take) {
        ChunkPipeline::Run(
            0, m_chunks, m_threads, m_slots.size(),
            [&](std::size_t chunk, std::size_t slot, const ChunkPipeline::Hand& hand) {
                Slot& s = *m_slots[slot];
                const unsigned long long from = m_plan.start + chunk * m_chunkBytes;
                s.outcome =
                    s.scan.Run(from, from + m_chunkBytes, pass, [&] { return keep(s) || hand(); });
            },
            [&](std::size_t, std::size_t slot, bool part) { return take(*m_slots[slot], part); });
    }

    const CChunkScan::Plan& m_plan;
    CRowSink& m_sink;
    std::size_t m_chunkBytes = 0;
    std::size_t m_chunks = 0;
    unsigned m_threads = 1;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::size_t m_takenRows = 0;
};

// Whether a text is read whole into memory before it is checked and searched, so that it is
// read once: one of a few megabytes that may be UTF-8, as its first bytes are. Without huge
// pages the image's faults cost more than a second read; a text seen not to be UTF-8 is
// searched at once, in one read anyway.
bool ReadsWhole(Reading reading, unsigned long long size, std::string_view sample,
                const CChunkScan::Plan& plan) {
    if (reading != Reading::Chosen) {
        return reading == Reading::Whole;
    }
    return size < kWholeBelow && plan.encoding == ce::TextEncoding::Utf8 &&
           ce::Utf8Validator().Feed(sample.data() + plan.start,
                                    std::min(sample.size(), kLookAhead) - plan.start) &&
           ce::FileImage::HugePages();
}

} // namespace

CPostalScanner::CPostalScanner(LPCTSTR query) : m_strQuery(query) {}

CPostalScanner::Result CPostalScanner::Scan(LPCTSTR path, CRowSink& sink) const {
    Result result;
    ce::RegularFile file;
    if (!file.Open(path)) {
        result.error = errno;
        return result;
    }
    result.opened = TRUE;
    std::optional<Search> search;
    try {
        const auto read = std::make_unique_for_overwrite<char[]>(kSample);
        const std::string_view sample(read.get(), file.ReadAt(0, read.get(), kSample));
        CChunkScan::Plan plan;
        plan.file = &file;
        plan.start = ce::TextEncodingRule::Bom(sample, plan.encoding);
        ce::FileImage image;
        if (ReadsWhole(m_tuning.reading, file.Size(), sample, plan) &&
            image.Load(file, CLineBuffer::kSlack)) {
            plan.image = &image;
        }
        plan.query = m_strQuery.str();
        // Without a BOM the text is UTF-8 if all of it is, else CP949. Either is parsed in its
        // bytes once that is known; UTF-8 after a BOM only when it is well-formed.
        if (plan.encoding == ce::TextEncoding::Utf8) {
            const bool utf8 = Search(plan, m_tuning, sink).Check();
            plan.bytes = utf8;
            if (!utf8 && !plan.start) {
                plan.encoding = ce::TextEncoding::Cp949;
                plan.bytes = true;
            }
        }
        // The query in the bytes of the file passes over the lines that cannot hold it, where
        // decoding gives each character from its own bytes.
        std::string queryBytes;
        std::optional<ByteSearch> finder;
        const bool utf16 = plan.encoding == ce::TextEncoding::Utf16LE ||
                           plan.encoding == ce::TextEncoding::Utf16BE;
        if (!utf16 && !plan.query.empty() && LineFinder::FoundByEncoding(plan.query) &&
            ce::TextDecoder(plan.encoding).Encode(plan.query, queryBytes)) {
            finder.emplace(queryBytes, sample.data(), sample.size());
            plan.finder = &*finder;
            plan.queryBytes = queryBytes;
        } else {
            plan.bytes = false;
        }
        search.emplace(plan, m_tuning, sink);
        search->Stream(result);
    } catch (const std::exception& e) {
        result.problem = e.what();
    }
    result.rows = search ? search->Rows() : 0;
    return result;
}
