#include "lookup/CPostalScanner.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "crt/ByteSearch.h"
#include "crt/ChunkPipeline.h"
#include "crt/LineFinder.h"
#include "crt/RegularFile.h"
#include "crt/TextDecoder.h"
#include "crt/TextEncodingRule.h"
#include "lookup/CChunkScan.h"
#include "lookup/CRecordRows.h"

namespace {

constexpr std::size_t kChunkBytes = 1 << 18;
// Larger texts in larger chunks, for less handing over between threads.
constexpr unsigned long long kLargeFrom = 32ull << 20;
constexpr std::size_t kLargeChunkBytes = 1 << 20;
// Texts this large are shared out among threads.
constexpr unsigned long long kParallelFrom = 4ull << 20;
constexpr unsigned kMostThreads = 8;
constexpr std::size_t kHeldBytes = 2 << 20;
// Where the rarest bytes of the query are learnt.
constexpr std::size_t kSample = 1 << 16;

using Pass = CChunkScan::Pass;

// The work of one search over its chunks: the slots the chunks pass through, each with its own
// reader, and the passes over the file.
class Search {
  public:
    Search(const CChunkScan::Plan& plan, const CPostalScanner::Tuning& tuning,
           CRecordRows::Form form)
        : m_plan(plan) {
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
        m_heldBytes = tuning.heldBytes ? tuning.heldBytes : kHeldBytes;
        // Room for a slow chunk while the others go on; each slot holds a chunk's rows.
        const std::size_t slots = m_threads > 1 ? m_threads + 2 : 1;
        for (std::size_t i = 0; i < slots; ++i) {
            m_slots.push_back(std::make_unique<Slot>(plan, form));
        }
    }

    std::size_t Chunks() const { return m_chunks; }

    // Every chunk from `first` on, each delivered as it is done, in order.
    void Stream(std::size_t first, Pass pass,
                const std::function<bool(const CRecordRows&)>& deliver) {
        Run(first, pass, [&](Slot& slot, CRecordRows& rows, bool part) {
            if (!deliver(rows)) {
                return false;
            }
            if (part) {
                rows.Clear();
                return true;
            }
            return !slot.outcome.readFailed && !slot.outcome.stopped;
        });
    }

    // Whether the chunks from `first` on are all UTF-8 (as far as they can be read).
    bool Check(std::size_t first) {
        bool valid = true;
        Run(first, Pass::Check, [&](Slot& slot, CRecordRows&, bool) {
            valid = slot.outcome.valid;
            return valid && !slot.outcome.readFailed;
        });
        return valid;
    }

    // Checks and searches in one pass, holding the rows back until the whole file is known to
    // be UTF-8. Rows beyond what may be held stop the pass: `resume` is then the chunk to go
    // on from. False when the file is not UTF-8.
    bool CheckAndSearch(CRecordRows& held, std::size_t& resume) {
        bool valid = true;
        resume = m_chunks;
        Run(
            0, Pass::CheckAndSearch,
            [&](Slot& slot, CRecordRows& rows, bool) {
                if (!slot.outcome.valid) {
                    valid = false;
                    return false;
                }
                if (slot.outcome.overflow) {
                    rows.Truncate(slot.rowsBefore, slot.bytesBefore);
                    resume = slot.chunk;
                    return false;
                }
                // A chunk whose rows would not fit is searched again once the file is known.
                if (&rows != &held) {
                    if (held.Bytes() + rows.Bytes() > m_heldBytes) {
                        resume = slot.chunk;
                        return false;
                    }
                    held.Append(rows);
                }
                return !slot.outcome.readFailed;
            },
            m_threads == 1 ? &held : nullptr);
        return valid;
    }

  private:
    struct Slot {
        Slot(const CChunkScan::Plan& plan, CRecordRows::Form form) : scan(plan), rows(form) {}
        CChunkScan scan;
        CRecordRows rows;
        CChunkScan::Outcome outcome;
        std::size_t chunk = 0;
        // What the rows held when the chunk began.
        std::size_t rowsBefore = 0;
        std::size_t bytesBefore = 0;
    };

    // A lone worker may add its rows to `into` directly, sparing the copy.
    template <typename Take>
    void Run(std::size_t first, Pass pass, Take&& take, CRecordRows* into = nullptr) {
        ce::ChunkPipeline::Run(
            first, m_chunks, m_threads, m_slots.size(),
            [&](std::size_t chunk, std::size_t slot, const ce::ChunkPipeline::Hand& hand) {
                Slot& s = *m_slots[slot];
                s.chunk = chunk;
                CRecordRows& rows = into ? *into : s.rows;
                const std::size_t most = m_chunkBytes + m_chunkBytes / 4;
                if (!into) {
                    s.rows.Clear();
                    s.rows.Reserve(most);
                }
                s.rowsBefore = rows.Count();
                s.bytesBefore = rows.Bytes();
                const unsigned long long from = m_plan.start + chunk * m_chunkBytes;
                s.outcome = s.scan.Run(from, from + m_chunkBytes, pass, rows,
                                       into ? m_heldBytes : std::min(most, m_heldBytes), hand);
            },
            [&](std::size_t, std::size_t slot, bool part) {
                Slot& s = *m_slots[slot];
                return take(s, into ? *into : s.rows, part);
            });
    }

    const CChunkScan::Plan& m_plan;
    std::size_t m_chunkBytes = 0;
    std::size_t m_chunks = 0;
    unsigned m_threads = 1;
    std::size_t m_heldBytes = 0;
    std::vector<std::unique_ptr<Slot>> m_slots;
};

} // namespace

CPostalScanner::CPostalScanner(LPCTSTR query) : m_strQuery(query) {}

BOOL CPostalScanner::Scan(LPCTSTR path, CRowSink& sink) const {
    CString code;
    CString address;
    return Run(path, CRecordRows::Form::Units, [&](const CRecordRows& rows) {
        rows.ForEach([&](std::u16string_view c, std::u16string_view a) {
            code.SetString(c.data(), static_cast<int>(c.size()));
            address.SetString(a.data(), static_cast<int>(a.size()));
            sink.OnRow(code, address);
        });
        return true;
    });
}

BOOL CPostalScanner::Scan(LPCTSTR path, CTextSink& sink) const {
    return Run(path, CRecordRows::Form::Text, [&](const CRecordRows& rows) {
        return rows.Text().empty() || sink.OnText(rows.Text());
    });
}

BOOL CPostalScanner::Run(LPCTSTR path, CRecordRows::Form form, const Deliver& deliver) const {
    ce::RegularFile file;
    if (!file.Open(path)) {
        return FALSE;
    }
    std::string sample(kSample, '\0');
    sample.resize(file.ReadAt(0, sample.data(), sample.size()));
    CChunkScan::Plan plan;
    plan.file = &file;
    plan.query = m_strQuery.str();
    plan.start = ce::TextEncodingRule::Bom(sample, plan.encoding);
    const std::u16string_view query = plan.query;

    // The query in the bytes of the file, to pass over the lines that cannot hold it.
    std::string queryBytes;
    std::optional<ce::ByteSearch> finder;
    auto findIn = [&](ce::TextEncoding encoding) {
        queryBytes.clear();
        finder.reset();
        plan.finder = nullptr;
        ce::TextDecoder coder(encoding);
        if (query.empty() || !coder.Encode(query, queryBytes)) {
            return false;
        }
        finder.emplace(queryBytes, sample.data(), sample.size());
        plan.finder = &*finder;
        plan.queryBytes = queryBytes;
        return true;
    };
    // Every other text is decoded line by line; the query is sought in its bytes only where
    // decoding gives each character from its own bytes.
    auto decoded = [&](ce::TextEncoding encoding) {
        plan.encoding = encoding;
        plan.bytes = false;
        if (encoding == ce::TextEncoding::Utf16LE || encoding == ce::TextEncoding::Utf16BE ||
            !ce::LineFinder::FoundByEncoding(query) || !findIn(encoding)) {
            plan.finder = nullptr;
        }
        Search(plan, m_tuning, form).Stream(0, Pass::Search, deliver);
    };
    if (plan.start) {
        decoded(plan.encoding);
        return TRUE;
    }
    // Without a BOM the text is UTF-8 if all of it is, else CP949. UTF-8 is parsed in its
    // bytes, which takes a query that is itself well-formed.
    plan.encoding = ce::TextEncoding::Utf8;
    plan.bytes = true;
    if (!findIn(ce::TextEncoding::Utf8)) {
        plan.bytes = false;
        const bool utf8 = Search(plan, m_tuning, form).Check(0);
        decoded(utf8 ? ce::TextEncoding::Utf8 : ce::TextEncoding::Cp949);
        return TRUE;
    }
    Search search(plan, m_tuning, form);
    CRecordRows held(form);
    held.Reserve(static_cast<std::size_t>(std::min<unsigned long long>(file.Size(), kHeldBytes)));
    std::size_t resume = 0;
    bool utf8 = search.CheckAndSearch(held, resume);
    if (utf8 && resume < search.Chunks()) {
        utf8 = search.Check(resume);
    }
    if (!utf8) {
        held = CRecordRows(form);
        decoded(ce::TextEncoding::Cp949);
        return TRUE;
    }
    if (!deliver(held)) {
        return TRUE;
    }
    held = CRecordRows(form);
    if (resume < search.Chunks()) {
        search.Stream(resume, Pass::Search, deliver);
    }
    return TRUE;
}
