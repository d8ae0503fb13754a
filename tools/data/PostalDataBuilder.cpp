#include "data/PostalDataBuilder.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "data/ProvinceName.h"
#include "kernel/CePath.h"
#include "kernel/Utf.h"

namespace posviadata {

namespace {

constexpr std::size_t kCodeWidth = 7;

bool IsZeroOrEmpty(const std::u16string& number) {
    return number.empty() || number == u"0";
}

std::u16string Lot(const std::u16string& main, const std::u16string& sub) {
    return IsZeroOrEmpty(sub) ? main : main + u"-" + sub;
}

// "산123-4∼130-2"; a single lot has no "∼"; no first lot, no range.
std::u16string LotRange(const RangeRecord& r) {
    if (IsZeroOrEmpty(r.firstMain)) {
        return {};
    }
    std::u16string first = Lot(r.firstMain, r.firstSub);
    std::u16string range = (r.mountain ? u"산" : u"") + first;
    if (!IsZeroOrEmpty(r.lastMain)) {
        std::u16string last = Lot(r.lastMain, r.lastSub);
        if (last != first) {
            range += u"∼" + last;
        }
    }
    return range;
}

// "역삼동(역삼1동)" so that either name finds it; "가평읍 읍내리" for a 리.
std::u16string DongField(const RangeRecord& r) {
    std::u16string dong = r.village.empty() ? r.town : r.town + u" " + r.village;
    if (!r.adminDong.empty() && r.adminDong != r.town) {
        dong += u"(" + r.adminDong + u")";
    }
    return dong;
}

std::string Where(const RangeRecord& r) {
    return (r.file ? *r.file : std::string()) + ":" + std::to_string(r.line) + ": ";
}

} // namespace

bool PostalDataBuilder::Add(const RangeRecord& record, std::string& error) {
    std::u16string code = record.code;
    code.resize(std::max(code.size(), kCodeWidth), u' ');
    std::u16string head = code + u"," + ShortProvinceName(record.province) + u"," +
                          record.district + u"," + DongField(record) + u",";
    std::u16string range = LotRange(record);
    if (head.size() + range.size() + 1 > kDataLineLimit) {
        error = Where(record) + "the line \"" + ce::Utf16ToUtf8(head + range) + "\" is " +
                std::to_string(head.size() + range.size() + 1) +
                " characters with its newline; the data file holds at most " +
                std::to_string(kDataLineLimit);
        return false;
    }
    auto [at, added] = m_index.try_emplace(head, m_keys.size());
    if (added) {
        m_keys.push_back({record.code, head, {}});
    }
    if (!range.empty()) {
        m_keys[at->second].ranges.push_back(std::move(range));
    }
    ++m_records;
    return true;
}

std::string PostalDataBuilder::Build() {
    std::vector<std::size_t> order(m_keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return m_keys[a].code < m_keys[b].code; });
    std::string out;
    m_lines = 0;
    auto emit = [&](const std::u16string& line) {
        ce::EncodeUtf8(line, out);
        out += '\n';
        ++m_lines;
    };
    for (std::size_t k : order) {
        const Key& key = m_keys[k];
        std::u16string line = key.head;
        bool empty = true;
        for (const std::u16string& range : key.ranges) {
            if (!empty && line.size() + 1 + range.size() + 1 > kDataLineLimit) {
                emit(line);
                line = key.head;
                empty = true;
            }
            if (!empty) {
                line += u"·";
            }
            line += range;
            empty = false;
        }
        emit(line);
    }
    return out;
}

std::size_t PostalDataBuilder::Codes() const {
    std::unordered_set<std::u16string> codes;
    for (const Key& key : m_keys) {
        codes.insert(key.code);
    }
    return codes.size();
}

std::size_t PostalDataBuilder::Dongs() const {
    std::unordered_set<std::u16string> dongs;
    for (const Key& key : m_keys) {
        dongs.insert(key.head.substr(kCodeWidth));
    }
    return dongs.size();
}

} // namespace posviadata
