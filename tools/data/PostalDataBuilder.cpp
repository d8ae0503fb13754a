/*
 * Gathers lot and road records as keys with number ranges, then writes them to a sink as sorted
 * lines, several ranges to a line. AddLot and AddRoad make field 4 and share Add, which checks the
 * line, interns the key and stores the range under the key's id; m_added then tells them whether
 * English parts are due. Write orders the keys, swaps the key id in each entry for the key's rank,
 * sorts the entries and lets WriteKey print each key's run through a LineWriter. After that swap
 * the entries no longer hold ids, so records and rollbacks come before Write.
 */
#include "data/PostalDataBuilder.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "data/ProvinceName.h"

namespace posviadata {

namespace {

constexpr std::size_t kCodeWidth = 7;

// The reader holds sub numbers to 16 bits.
RangeEntry EntryOf(const RangeRecord& r, bool below) {
    RangeEntry entry;
    entry.firstMain = r.firstMain;
    entry.firstSub = static_cast<std::uint16_t>(r.firstSub);
    entry.lastMain = r.lastMain;
    entry.lastSub = static_cast<std::uint16_t>(r.lastSub);
    entry.below = below;
    return entry;
}
constexpr std::size_t kFlushAt = 1 << 20;
constexpr unsigned kBuilding = static_cast<unsigned>(RoadSpan::Building);

// The road test is needed because AddLot does not set the span.
bool IsBuilding(const RangeEntry& e) {
    return e.road && e.span == kBuilding;
}

// "역삼동(역삼1동)" so that either name finds it; "가평읍 읍내리" for a 리.
void DongField(const LotRecord& r, std::string& dong) {
    dong.assign(r.town);
    if (!r.village.empty()) {
        dong += ' ';
        dong += r.village;
    }
    if (!r.adminDong.empty() && r.adminDong != r.town) {
        dong += '(';
        dong += r.adminDong;
        dong += ')';
    }
}

// "[읍면 ]도로명", in either language.
void RoadField(std::string_view town, std::string_view road, std::string& field) {
    field.assign(town);
    if (!field.empty()) {
        field += ' ';
    }
    field += road;
}

// "06236  ,": the code in its seven-character field and the comma after it.
void AppendCode(std::uint32_t code, std::string& out) {
    char digits[8];
    // Filled from the right so that leading zeros come back: 6236 gives "06236".
    for (int i = 4; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + code % 10);
        code /= 10;
    }
    out.append(digits, 5);
    out += "  ,";
}

std::string Quoted(std::string_view line, std::size_t length) {
    return "the line \"" + std::string(line) + "\" is " + std::to_string(length) +
           " characters with its newline; the data file holds at most " +
           std::to_string(kDataLineLimit);
}

} // namespace

// Collects lines into blocks for the sink.
class PostalDataBuilder::LineWriter {
  public:
    // The sink is kept by reference and must outlive the writer. The extra 256 bytes leave room
    // for the line that crosses kFlushAt.
    explicit LineWriter(const Sink& sink) : m_sink(sink) { m_block.reserve(kFlushAt + 256); }

    void Line(std::string_view text) {
        m_block += text;
        m_block += '\n';
        ++m_lines;
        if (m_block.size() >= kFlushAt) {
            Flush();
        }
    }
    // Once the sink has failed, m_ok stays false: later blocks are dropped without calling it
    // again.
    bool Flush() {
        if (m_ok && !m_block.empty()) {
            m_ok = m_sink(m_block);
        }
        m_block.clear();
        return m_ok;
    }
    bool Ok() const { return m_ok; }
    std::size_t Lines() const { return m_lines; }

  private:
    const Sink& m_sink;
    std::string m_block;
    std::size_t m_lines = 0;
    bool m_ok = true;
};

PostalDataBuilder::PostalDataBuilder(bool english) : m_english(english) {}

// Builds the record's own line in m_head just to measure it. Nothing is stored until the checks
// have passed, so a refused record leaves keys, entries and the record count as they were.
bool PostalDataBuilder::Add(bool road, std::string_view code, std::string_view province,
                            std::string_view district, const std::string& field4, RangeEntry entry,
                            std::string& problem) {
    m_place.assign(ShortProvinceName(province));
    m_place += ',';
    m_place += district;
    m_head.assign(code);
    // "06236" becomes "06236  "; the max keeps a longer code from being cut.
    m_head.resize(std::max(m_head.size(), kCodeWidth), ' ');
    m_head += ',';
    m_head += m_place;
    m_head += ',';
    m_head += field4;

    entry.road = road;
    Normalise(entry);
    // A first main number of 0 means no range: the key is still interned and gets a line with an
    // empty range field, but no entry is stored.
    const bool hasRange = entry.firstMain != 0;
    // A single building's number belongs to field 4, before the last comma; a range follows that
    // comma.
    if (IsBuilding(entry) && hasRange) {
        AppendBuildingText(entry, false, m_head);
        m_head += ',';
    } else {
        m_head += ',';
        if (hasRange) {
            AppendRangeText(entry, m_head);
        }
    }
    const std::size_t length = Utf16Length(m_head) + 1;
    if (length > kDataLineLimit) {
        problem = Quoted(m_head, length);
        return false;
    }
    // The code must be all digits here. Its leading zeros are lost, "06236" becoming 6236, and
    // AppendCode restores them.
    std::uint32_t number = 0;
    for (char c : code) {
        number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (m_keys.Size() + 1 >= kMaxKeys) {
        problem = "more places than posvia-data can hold";
        return false;
    }
    const auto [id, added] = m_keys.Intern(road, number, m_place, field4);
    m_added = added;
    entry.key = id;
    if (hasRange) {
        m_entries.push_back(entry);
    }
    ++m_records;
    return true;
}

bool PostalDataBuilder::AddLot(const LotRecord& r, std::string& problem) {
    RangeEntry entry = EntryOf(r, r.mountain);
    DongField(r, m_field4);
    if (!Add(false, r.code, r.province, r.district, m_field4, entry, problem)) {
        return false;
    }
    // A new key has the highest id, Size() - 1. The first record of a key settles its English
    // parts; later ones do not change them.
    if (m_english && m_added) {
        m_keys.SetEnglish(static_cast<std::uint32_t>(m_keys.Size() - 1), r.provinceEnglish,
                          r.districtEnglish, r.townEnglish);
    }
    return true;
}

bool PostalDataBuilder::AddRoad(const RoadRecord& r, std::string& problem) {
    RangeEntry entry = EntryOf(r, r.underground);
    entry.span = static_cast<std::uint8_t>(r.span);
    // One building is its start number alone.
    if (r.span == RoadSpan::Building) {
        entry.lastMain = 0;
        entry.lastSub = 0;
    }
    RoadField(r.town, r.road, m_field4);
    if (!Add(true, r.code, r.province, r.district, m_field4, entry, problem)) {
        return false;
    }
    // Tested here because a town with an empty road would still give a field that is not empty,
    // such as "Town ", and so a twin without a road name.
    if (m_english && m_added && !r.roadEnglish.empty()) {
        RoadField(r.townEnglish, r.roadEnglish, m_field4);
        m_keys.SetEnglish(static_cast<std::uint32_t>(m_keys.Size() - 1), r.provinceEnglish,
                          r.districtEnglish, m_field4);
    }
    return true;
}

// Entries are appended in record order, so cutting the tail drops just those added since the mark.
void PostalDataBuilder::Rollback(Mark mark) {
    m_keys.Rollback(mark.keys);
    m_entries.resize(mark.entries);
    m_records = mark.records;
}

void PostalDataBuilder::WriteKey(std::uint32_t id, Entries::const_iterator begin,
                                 Entries::const_iterator end, bool english, LineWriter& out) {
    const KeyTable::Key& key = m_keys[id];
    std::string head;
    if (english) {
        // The longest line the twin needs decides how much of its address it can carry.
        std::size_t longest = 1;
        std::string text;
        for (auto e = begin; e != end; ++e) {
            text.clear();
            if (IsBuilding(*e)) {
                AppendBuildingText(*e, true, text);
            } else {
                text += ',';
                AppendRangeText(*e, text);
            }
            longest = std::max(longest, Utf16Length(text));
        }
        const std::string_view province = m_keys.English(id, 0);
        const std::string_view district = m_keys.English(id, 1);
        // Field 4 is what a search finds: the district, then the province, give way to it.
        const std::string_view variants[3][2] = {{province, district}, {province, {}}, {{}, {}}};
        // The commas stay when a part is dropped, so the fields keep their positions: "06236
        // ,P,D,F", then "06236  ,P,,F", then "06236  ,,,F".
        for (const auto& [p, d] : variants) {
            head.clear();
            AppendCode(key.code, head);
            head += p;
            head += ',';
            head += d;
            head += ',';
            head += m_keys.English(id, 2);
            if (Utf16Length(head) + longest + 1 <= kDataLineLimit) {
                break;
            }
            // Cleared so that an empty head after the loop means no variant fitted.
            head.clear();
        }
        if (head.empty()) {
            ++m_twinsLeftOut;
            return;
        }
    } else {
        AppendCode(key.code, head);
        head += m_keys.Text(key.place);
        head += ',';
        head += m_keys.Text(key.field4);
    }
    const std::size_t headLength = Utf16Length(head);

    auto buildings = std::find_if(begin, end, IsBuilding);
    std::string line;
    // A key with no entries still gets this one line; a key that has only single buildings skips
    // it.
    if (buildings != begin || buildings == end) {
        line.assign(head);
        line += ',';
        std::size_t length = headLength + 1;
        bool empty = true;
        std::string text;
        for (auto e = begin; e != buildings; ++e) {
            // Equal ranges are neighbours after the sort in Write, so looking one entry back is
            // enough to drop repeats.
            if (e != begin && SameRange(*e, *(e - 1))) {
                continue;
            }
            text.clear();
            AppendRangeText(*e, text);
            const std::size_t n = Utf16Length(text);
            // The two ones are the separator and the newline: at length 200 a text of 9 needs 211.
            // The first range on a line is not tested, as splitting could not shorten it.
            if (!empty && length + 1 + n + 1 > kDataLineLimit) {
                out.Line(line);
                // Cuts back to the head and its comma. This size is in bytes, while length counts
                // UTF-16 units.
                line.resize(head.size() + 1);
                length = headLength + 1;
                empty = true;
            }
            if (!empty) {
                line += "·";
                // The dot is one UTF-16 unit, though more than one byte in UTF-8.
                ++length;
            }
            line += text;
            length += n;
            empty = false;
        }
        out.Line(line);
    }
    for (auto e = buildings; e != end; ++e) {
        if (e != buildings && SameRange(*e, *(e - 1))) {
            continue;
        }
        line.assign(head);
        AppendBuildingText(*e, english, line);
        line += ',';
        out.Line(line);
    }
}

// Needs the keys sorted by code, since a code is counted where it differs from the one before.
// Places are counted as distinct pairs of place and field 4, so a road that spans several codes
// counts once.
void PostalDataBuilder::Count(const std::vector<std::uint32_t>& order) {
    m_codes = 0;
    std::vector<std::uint64_t> dongs;
    std::vector<std::uint64_t> roads;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const KeyTable::Key& key = m_keys[order[i]];
        if (i == 0 || key.code != m_keys[order[i - 1]].code) {
            ++m_codes;
        }
        (key.road ? roads : dongs).push_back((std::uint64_t{key.place} << 32) | key.field4);
    }
    for (auto* places : {&dongs, &roads}) {
        std::sort(places->begin(), places->end());
        places->erase(std::unique(places->begin(), places->end()), places->end());
    }
    m_dongs = dongs.size();
    m_roads = roads.size();
}

std::vector<std::uint32_t> PostalDataBuilder::Order() const {
    // Road names take the place their text has among them.
    std::vector<std::uint32_t> names;
    for (std::size_t id = 0; id < m_keys.Size(); ++id) {
        if (m_keys[static_cast<std::uint32_t>(id)].road) {
            names.push_back(m_keys[static_cast<std::uint32_t>(id)].field4);
        }
    }
    // Sorting by text id first removes repeats cheaply, so the slower comparison of texts sees
    // each name once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::sort(names.begin(), names.end(),
              [&](std::uint32_t a, std::uint32_t b) { return m_keys.Text(a) < m_keys.Text(b); });
    // Indexed by text id; only the slots of road names are filled and read.
    std::vector<std::uint32_t> nameRank(m_keys.Texts());
    for (std::uint32_t i = 0; i < names.size(); ++i) {
        nameRank[names[i]] = i;
    }
    names = {};
    std::vector<std::pair<std::uint64_t, std::uint32_t>> sorted(m_keys.Size());
    for (std::uint32_t id = 0; id < sorted.size(); ++id) {
        const KeyTable::Key& key = m_keys[id];
        // One number carries the whole order: the code from bit 40 up, the road flag in bit 39,
        // the name's rank below. Lot keys of a code share the same number, so the id, which
        // follows input order, decides between them; road keys of the same name do likewise.
        sorted[id] = {(std::uint64_t{key.code} << 40) | (std::uint64_t{key.road} << 39) |
                          (key.road ? nameRank[key.field4] : 0),
                      id};
    }
    nameRank = {};
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::uint32_t> order(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        order[i] = sorted[i].second;
    }
    return order;
}

bool PostalDataBuilder::Write(const Sink& sink) {
    // Keys by code; in a code the lot keys in input order, then the road keys by road name.
    std::vector<std::uint32_t> order = Order();
    Count(order);
    // Each entry takes its key's place in that order.
    {
        // The inverse of order: {2, 0, 1} gives rank {1, 2, 0}.
        std::vector<std::uint32_t> rank(order.size());
        for (std::uint32_t i = 0; i < order.size(); ++i) {
            rank[order[i]] = i;
        }
        for (RangeEntry& e : m_entries) {
            e.key = rank[e.key];
        }
    }
    // A key's ranges in ascending order, its single buildings after them.
    std::sort(m_entries.begin(), m_entries.end(), [](const RangeEntry& a, const RangeEntry& b) {
        if (a.key != b.key) {
            return a.key < b.key;
        }
        // When just one of the two is a building, the other goes first; WriteKey relies on this to
        // split the run in two.
        if (IsBuilding(a) != IsBuilding(b)) {
            return IsBuilding(b);
        }
        return RangeBefore(a, b);
    });

    LineWriter out(sink);
    // Entries are sorted by rank, so one pass hands each key its run, which is empty for a key
    // without ranges.
    auto next = m_entries.cbegin();
    m_twinsLeftOut = 0;
    for (std::uint32_t rank = 0; rank < order.size(); ++rank) {
        auto begin = next;
        while (next != m_entries.cend() && next->key == rank) {
            ++next;
        }
        const std::uint32_t id = order[rank];
        WriteKey(id, begin, next, false, out);
        if (m_english && m_keys.HasTwin(id)) {
            WriteKey(id, begin, next, true, out);
        }
        if (!out.Ok()) {
            return false;
        }
    }
    // Sends the last, partly filled block, whose failure shows only here.
    const bool ok = out.Flush();
    m_lines = out.Lines();
    return ok;
}

} // namespace posviadata
