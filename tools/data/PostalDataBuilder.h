// Turns range records into the lines of posvia.csv: one key (code, place, field 4) a line, its
// ranges in ascending order, continued on further lines where they do not fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/KeyTable.h"
#include "data/LotRecord.h"
#include "data/RangeEntry.h"
#include "data/RoadRecord.h"

namespace posviadata {

// The reader takes a line in pieces of this many characters, its newline included.
inline constexpr std::size_t kDataLineLimit = 80;

class PostalDataBuilder {
  public:
    struct Mark {
        KeyTable::Mark keys;
        std::size_t entries;
        std::size_t records;
    };
    // Takes the next bytes of the data file; false when they cannot be written.
    using Sink = std::function<bool(std::string_view)>;

    // With `english`, every line gets a twin in the English names.
    explicit PostalDataBuilder(bool english = false);

    // False, with what is wrong, when the record's line cannot fit.
    bool AddLot(const LotRecord& record, std::string& problem);
    bool AddRoad(const RoadRecord& record, std::string& problem);

    // What was added since a mark can be taken back (a text read again in another encoding).
    Mark GetMark() const { return {m_keys.GetMark(), m_entries.size(), m_records}; }
    void Rollback(Mark mark);

    // Writes the data file in UTF-8: sorted by code, the lot lines of a code in input order,
    // then its road lines by road name. False as soon as the sink fails.
    bool Write(const Sink& sink);

    bool English() const { return m_english; }
    std::size_t Records() const { return m_records; }
    std::size_t Lines() const { return m_lines; }
    std::size_t Codes() const { return m_codes; }
    std::size_t Dongs() const { return m_dongs; }
    std::size_t Roads() const { return m_roads; }
    // English twins that no line could hold.
    std::size_t TwinsLeftOut() const { return m_twinsLeftOut; }

  private:
    class LineWriter;

    bool Add(bool road, std::string_view code, std::string_view province, std::string_view district,
             const std::string& field4, RangeEntry entry, std::string& problem);
    using Entries = std::deque<RangeEntry>;

    void WriteKey(std::uint32_t id, Entries::const_iterator begin, Entries::const_iterator end,
                  bool english, LineWriter& out);
    std::vector<std::uint32_t> Order() const;
    void Count(const std::vector<std::uint32_t>& order);

    bool m_english;
    KeyTable m_keys;
    Entries m_entries;
    // The line of the record being added, its place, and whether its key is new.
    std::string m_head;
    std::string m_place;
    std::string m_field4;
    bool m_added = false;
    std::size_t m_records = 0;
    std::size_t m_lines = 0;
    std::size_t m_codes = 0;
    std::size_t m_dongs = 0;
    std::size_t m_roads = 0;
    std::size_t m_twinsLeftOut = 0;
};

} // namespace posviadata
