// Writes a synthetic national-size pair of range files (about 400,000 lot and 600,000 road
// records, shaped like the postal service's) and, beside them, the .zip archive that holds them.
// Usage: RangeDataSynth FOLDER [LOTS ROADS]
#include <archive.h>
#include <archive_entry.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Province {
    const char* name;
    const char* english;
};

// The record loops draw an index with Next(14), so that number must follow any change to this
// table.
const Province kProvinces[] = {
    {"서울특별시", "Seoul"},           {"부산광역시", "Busan"},
    {"대구광역시", "Daegu"},           {"인천광역시", "Incheon"},
    {"경기도", "Gyeonggi-do"},         {"강원특별자치도", "Gangwon-do"},
    {"충청북도", "Chungcheongbuk-do"}, {"충청남도", "Chungcheongnam-do"},
    {"전북특별자치도", "Jeonbuk-do"},  {"전라남도", "Jeollanam-do"},
    {"경상북도", "Gyeongsangbuk-do"},  {"경상남도", "Gyeongsangnam-do"},
    {"제주특별자치도", "Jeju-do"},     {"세종특별자치시", "Sejong-si"},
};
const char* kSyllables[] = {"가", "남", "동", "라", "마", "봉", "산", "성", "안", "양",
                            "오", "월", "장", "정", "주", "천", "청", "평", "학", "화"};
// Parallel to kSyllables: the same index gives the same syllable in both, and Name draws from 0 to
// 19 for the two.
const char* kRomanised[] = {"ga",    "nam",   "dong",   "ra",     "ma",  "bong", "san",
                            "seong", "an",    "yang",   "o",      "wol", "jang", "jeong",
                            "ju",    "cheon", "cheong", "pyeong", "hak", "hwa"};

// A linear congruential generator with a fixed start, so equal counts give equal files on every
// run. Adding, removing or moving a draw changes all that is drawn after it.
class Random {
  public:
    std::uint32_t Next(std::uint32_t n) {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift keeps the top 31 bits, as the low bits of such a generator repeat after short
        // periods. The result runs from 0 to n - 1, and n must not be 0.
        return static_cast<std::uint32_t>(m_state >> 33) % n;
    }

  private:
    std::uint64_t m_state = 20261013;
};

// A two-syllable name with its romanisation.
void Name(Random& random, std::string& korean, std::string& english) {
    const std::uint32_t a = random.Next(20);
    const std::uint32_t b = random.Next(20);
    korean = std::string(kSyllables[a]) + kSyllables[b];
    english = std::string(kRomanised[a]) + kRomanised[b];
    // Works because each romanised syllable starts with a lower-case ASCII letter: draws 0 and 2
    // give "가동" and "gadong", which becomes "Gadong".
    english[0] = static_cast<char>(english[0] - 'a' + 'A');
}

std::string Code(std::uint32_t n) {
    char digits[8];
    // Pads to five digits, so 1000 becomes "01000". The remainder keeps the text within the
    // buffer.
    std::snprintf(digits, sizeof digits, "%05u", n % 100000);
    return digits;
}

// Zero stands for "no number" and leaves the field between its bars empty.
std::string Number(std::uint32_t n) {
    return n ? std::to_string(n) : std::string();
}

void WriteZip(const std::string& path, const std::vector<std::string>& members) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) {
        std::fprintf(stderr, "RangeDataSynth: %s\n", archive_error_string(a));
        std::exit(1);
    }
    std::vector<char> block(1 << 20);
    for (const std::string& member : members) {
        // Opened at the end, so tellg() gives the size, which the entry needs before its header is
        // written.
        std::ifstream in(member, std::ios::binary | std::ios::ate);
        const auto size = static_cast<la_int64_t>(in.tellg());
        in.seekg(0);
        archive_entry* e = archive_entry_new();
        // Stores the bare file name. Without a slash, rfind gives npos, and npos + 1 wraps to 0,
        // which keeps the whole name.
        archive_entry_copy_pathname(e, member.substr(member.rfind('/') + 1).c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, size);
        archive_write_header(a, e);
        // The last read is usually short and fails, yet its bytes count: 2.5 MiB comes as two full
        // blocks and a failed read of half a block, which gcount() still lets through. The read
        // after that gets nothing and ends the loop.
        while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount()) {
            archive_write_data(a, block.data(), static_cast<std::size_t>(in.gcount()));
        }
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

} // namespace

int main(int argc, char** argv) {
    // The two counts are given together or not at all.
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: RangeDataSynth FOLDER [LOTS ROADS]\n");
        return 64;
    }
    const std::string folder = argv[1];
    // A count that is not a number reads as 0, and that file then holds its heading line only.
    const long lots = argc == 4 ? std::atol(argv[2]) : 400000;
    const long roads = argc == 4 ? std::atol(argv[3]) : 600000;
    Random random;
    const std::string lotPath = folder + "/20261013_지번범위.txt";
    const std::string roadPath = folder + "/20261013_도로명범위.txt";

    std::ofstream lot(lotPath, std::ios::binary);
    lot << "구역번호|시도|시도영문|시군구|시군구영문|읍면동|읍면동영문|리명|산여부|행정동|"
           "시작주번지|시작부번지|끝주번지|끝부번지\n";
    std::string dong, dongEnglish, district, districtEnglish, village, ignored;
    // Records come in runs of one place, as in the file: a dong and its lots.
    for (long i = 0; i < lots;) {
        const Province& p = kProvinces[random.Next(14)];
        Name(random, district, districtEnglish);
        Name(random, dong, dongEnglish);
        const bool rural = random.Next(3) == 0;
        // Codes start between 1000 and 62999 and the records add up to 3, so they stay within five
        // digits.
        const std::uint32_t code = 1000 + random.Next(62000);
        // Only this inner loop advances i. A run has 1 to 12 records, so the outer loop always
        // moves on, and the test on i cuts the last run at the exact count.
        for (std::uint32_t run = 1 + random.Next(12); run > 0 && i < lots; --run, ++i) {
            if (rural) {
                // Each rural record gets a village of its own, while the town stays the same for
                // the run.
                Name(random, village, ignored);
            }
            const std::uint32_t first = 1 + random.Next(1500);
            // Half the lots are single: 0 here leaves both end fields empty, as the last part is
            // drawn only when there is an end lot.
            const std::uint32_t last = random.Next(2) ? first + random.Next(80) : 0;
            lot << Code(code + random.Next(4)) << '|' << p.name << '|' << p.english << '|'
                << district << "구|" << districtEnglish << "-gu|" << dong << (rural ? "읍|" : "동|")
                << dongEnglish << (rural ? "-eup|" : "-dong|") << (rural ? village + "리" : "")
                << '|' << (random.Next(6) == 0 ? 1 : 0) << '|' << dong << random.Next(3) + 1
                << "동|" << first << '|' << Number(random.Next(3) ? 0 : random.Next(40)) << '|'
                << Number(last) << '|' << Number(last && random.Next(2) ? random.Next(30) : 0)
                << '\n';
        }
    }
    // Flushes the file to disk, since WriteZip reads it back by name; the same goes for the road
    // file.
    lot.close();

    std::ofstream road(roadPath, std::ios::binary);
    road << "구역번호|시도|시도영문|시군구|시군구영문|읍면|읍면영문|도로명|도로명영문|지하여부|"
            "시작건물번호(주)|시작건물번호(부)|끝건물번호(주)|끝건물번호(부)|범위종류\n";
    std::string name, nameEnglish, town, townEnglish;
    for (long i = 0; i < roads;) {
        const Province& p = kProvinces[random.Next(14)];
        Name(random, district, districtEnglish);
        Name(random, name, nameEnglish);
        const bool rural = random.Next(4) == 0;
        if (rural) {
            Name(random, town, townEnglish);
        }
        // Two streets in three are plain "로"; the others get a number from 1 to 90, as in "로12길".
        const std::uint32_t street = random.Next(3) ? 0 : 1 + random.Next(90);
        const std::string suffix = street ? "로" + std::to_string(street) + "길" : "로";
        const std::string suffixEnglish = street ? "-ro " + std::to_string(street) + "-gil" : "-ro";
        const std::uint32_t code = 1000 + random.Next(62000);
        for (std::uint32_t run = 1 + random.Next(10); run > 0 && i < roads; --run, ++i) {
            const std::uint32_t span = random.Next(4);
            const std::uint32_t first = 1 + random.Next(400);
            // Kind 0 is a single building, with the end equal to the start. Other kinds add an
            // even step, so both ends are odd or both even: 7 with a draw of 5 gives 7 to 17.
            const std::uint32_t last = span ? first + 2 * random.Next(60) : first;
            road << Code(code + random.Next(3)) << '|' << p.name << '|' << p.english << '|'
                 << district << "구|" << districtEnglish << "-gu|" << (rural ? town + "읍" : "")
                 << '|' << (rural ? townEnglish + "-eup" : "") << '|' << name << suffix << '|'
                 << nameEnglish << suffixEnglish << '|' << (random.Next(20) == 0 ? 1 : 0) << '|'
                 << first << '|' << Number(random.Next(5) ? 0 : random.Next(20)) << '|' << last
                 << "|0|" << span << '\n';
        }
    }
    road.close();
    WriteZip(folder + "/areacd_rangeaddr_DB.zip", {lotPath, roadPath});
    return 0;
}
