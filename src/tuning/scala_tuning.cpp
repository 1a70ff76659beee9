// The readers follow the Scala formats: "!" begins a comment line, the scale's first other
// line is its description (it may be empty), a value ends at the first blank, and a pitch
// with a period is in cents while one without is a ratio or a whole number.
#include "tuning/scala_tuning.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/safe_file.h"

namespace tuning {

// Turns a scale text and an optional keyboard mapping text into one cents value per MIDI key, and
// holds the tuning in force. read_tuning loads the files whole and passes their text to
// parse_tuning, which reads the scale into a list of pitches and the mapping into a Mapping, then
// finds the degree and the cents of every key. The readers stop at the first fault with *error
// set. Parsing leaves active_tuning alone; a result takes effect only through set_active_tuning.
ActiveTuning active_tuning;

namespace {

// The zero point of all key cents: 6900 cents above it is 440 Hz.
constexpr double kKeyZeroHz = 8.17579891564371;  // MIDI key 0 at A4 = 440 Hz
constexpr double kMiddleCHz = 261.625565300599;

// The lines of a file that are no comment, each with its line number from 1.
struct Line {
    int number;
    std::string text;
};

// The defaults are what parse_tuning uses when there is no mapping file: each key one degree from
// the next, with degree 0 on key 60 at middle C.
struct Mapping {
    int size = 0;  // 0: every key the next degree
    int first = 0, last = kKeyCount - 1;
    int middle = 60;  // the key of degree 0
    int reference = 60;
    double frequency = kMiddleCHz;  // of the reference key, Hz
    int octave_degree = 0;          // the degree one repetition of the map moves; 0: the count
    std::vector<int> degrees;       // per place in the map, -1 for a key left out ("x")
};

}  // namespace

// Comment lines are dropped but still counted, so error messages give line numbers as an editor
// shows them. Blank lines stay, because an empty description is a valid first line.
static std::vector<Line> content_lines(const std::string& text) {
    std::vector<Line> lines;
    size_t at = 0;
    int number = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        ++number;
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] != '!') lines.push_back({number, line});
        // For a last line without a newline this lands one past the end, which also stops the
        // loop.
        at = end + 1;
    }
    return lines;
}

// The first word of a line: the value, whatever comment follows it.
static std::string first_word(const std::string& line) {
    const size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    const size_t end = line.find_first_of(" \t", begin);
    return line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

static bool blank(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

static bool read_whole(const std::string& word, long* value) {
    if (word.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would make a
    // good number fail.
    errno = 0;
    *value = std::strtol(word.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

static bool read_real(const std::string& word, double* value) {
    if (word.empty()) return false;
    char* end = nullptr;
    *value = std::strtod(word.c_str(), &end);
    // The whole word must be used up, so "12x" fails; isfinite also refuses "inf", "nan" and
    // numbers too large for a double.
    return *end == '\0' && std::isfinite(*value);
}

static std::string where(const std::string& path, int line) {
    return path + ":" + std::to_string(line) + ": ";
}

// One pitch line into cents; false with *error set.
static bool read_pitch(const std::string& path, const Line& line, double* cents,
                       std::string* error) {
    // The period in the word decides how it is read: "700.0" is 700 cents, while "3/2" becomes
    // 1200 * log2(1.5), about 701.955, and "2" becomes 1200. Cents may be negative; a ratio may
    // not.
    const std::string word = first_word(line.text);
    if (word.find('.') != std::string::npos) {
        if (read_real(word, cents)) return true;
        *error = where(path, line.number) + "not a number: '" + word + "'";
        return false;
    }
    // Without a slash the denominator stays 1, so a whole number is a ratio over 1.
    const size_t slash = word.find('/');
    long numerator = 0, denominator = 1;
    const bool numbers = slash == std::string::npos
                             ? read_whole(word, &numerator)
                             : read_whole(word.substr(0, slash), &numerator) &&
                                   read_whole(word.substr(slash + 1), &denominator);
    if (!numbers) {
        *error = where(path, line.number) + "not a number: '" + word + "'";
        return false;
    }
    if (numerator <= 0 || denominator <= 0) {
        *error = where(path, line.number) + "a ratio must be above zero: '" + word + "'";
        return false;
    }
    *cents = 1200.0 * std::log2(static_cast<double>(numerator) / static_cast<double>(denominator));
    return true;
}

// The scale's pitches in cents, the period last.
static bool read_scale(const std::string& text, const std::string& path,
                       std::vector<double>* pitches, std::string* description, std::string* error) {
    // *pitches must come in empty, as its size is compared with the count. Blank lines are skipped
    // only after the count line, which must directly follow the description, comments aside.
    const std::vector<Line> lines = content_lines(text);
    if (lines.size() < 2) {
        *error = path + ": a scale needs a description line and a count line";
        return false;
    }
    *description = lines[0].text;
    const Line& count_line = lines[1];
    long count = 0;
    // A count of at least 1 guarantees that pitches->back() exists and that floor_div is never
    // given a zero count.
    if (!read_whole(first_word(count_line.text), &count) || count < 1 || count > 1024) {
        *error = where(path, count_line.number) +
                 "the count must be a whole number from 1 to 1024: '" +
                 first_word(count_line.text) + "'";
        return false;
    }
    for (size_t i = 2; i < lines.size(); ++i) {
        if (blank(lines[i].text)) continue;
        if (static_cast<long>(pitches->size()) == count) {
            *error = where(path, lines[i].number) + "more pitches than the count of " +
                     std::to_string(count) + " on line " + std::to_string(count_line.number);
            return false;
        }
        double cents = 0.0;
        if (!read_pitch(path, lines[i], &cents, error)) return false;
        pitches->push_back(cents);
    }
    if (static_cast<long>(pitches->size()) != count) {
        *error = path + ": the count on line " + std::to_string(count_line.number) + " says " +
                 std::to_string(count) + " pitches, the file has " +
                 std::to_string(pitches->size());
        return false;
    }
    // Only the period is checked for its sign, since it is the step by which the scale repeats;
    // the pitches before it may stand in any order.
    if (pitches->back() <= 0.0) {
        *error = path + ": the last pitch, the period, must lie above 1/1";
        return false;
    }
    return true;
}

static bool read_mapping(const std::string& text, const std::string& path, Mapping* map,
                         std::string* error) {
    std::vector<Line> lines;
    // Here blank lines go too, because the seven fields are known by their place alone.
    for (const Line& line : content_lines(text))
        if (!blank(line.text)) lines.push_back(line);
    const char* const fields[] = {"map size",     "first key",     "last key",
                                  "middle key",   "reference key", "reference frequency",
                                  "octave degree"};
    if (lines.size() < 7) {
        *error = path + ": a keyboard mapping needs seven lines before its map, it has " +
                 std::to_string(lines.size());
        return false;
    }
    long values[7] = {};
    for (int i = 0; i < 7; ++i) {
        const std::string word = first_word(lines[i].text);
        double real = 0.0;
        // Field 5, the frequency, is the only real number and must be above zero because its
        // logarithm is taken. Fields 1 to 4 are keys and must lie below kKeyCount; the map size
        // and the octave degree are not keys.
        const bool ok = i == 5 ? read_real(word, &real) && real > 0.0
                               : read_whole(word, &values[i]) && values[i] >= 0 &&
                                     (i == 0 || i == 6 || values[i] < kKeyCount);
        if (!ok) {
            *error = where(path, lines[i].number) + "not a " + fields[i] + ": '" + word + "'";
            return false;
        }
        if (i == 5) map->frequency = real;
    }
    map->size = static_cast<int>(values[0]);
    map->first = static_cast<int>(values[1]);
    map->last = static_cast<int>(values[2]);
    map->middle = static_cast<int>(values[3]);
    map->reference = static_cast<int>(values[4]);
    map->octave_degree = static_cast<int>(values[6]);
    for (size_t i = 7; i < lines.size(); ++i) {
        // Lines after a full map are not read at all; with size 0 that is every line after the
        // seventh.
        if (static_cast<int>(map->degrees.size()) == map->size) break;
        const std::string word = first_word(lines[i].text);
        long degree = -1;
        // An "x" leaves degree at -1, the mark for a key left out, so a negative number in the
        // file is refused rather than taken for that mark.
        if (word != "x" && word != "X" && (!read_whole(word, &degree) || degree < 0)) {
            *error = where(path, lines[i].number) + "not a scale degree or x: '" + word + "'";
            return false;
        }
        map->degrees.push_back(static_cast<int>(degree));
    }
    // A map shorter than its size leaves the rest of its keys out, as Scala reads it.
    map->degrees.resize(static_cast<size_t>(map->size), -1);
    return true;
}

// Rounds down where C++ division rounds toward zero: -1 over 12 gives -1, not 0. That keeps the
// remainder in 0 to b - 1 for keys and degrees below the start. b must be positive.
static long floor_div(long a, long b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The degree key plays, or false when the mapping leaves it out.
static bool degree_of(const Mapping& map, int key, long count, long* degree) {
    if (key < map.first || key > map.last) return false;
    const long offset = key - map.middle;
    if (map.size == 0) {
        *degree = offset;
        return true;
    }
    // With size 12 and middle key 60, key 59 has offset -1, so repeat is -1 and place 11. If that
    // place holds degree 11 and an octave is 12 degrees, the key plays degree -1.
    const long repeat = floor_div(offset, map.size);
    const long place = offset - repeat * map.size;
    const int mapped = map.degrees[static_cast<size_t>(place)];
    if (mapped < 0) return false;
    const long octave = map.octave_degree != 0 ? map.octave_degree : count;
    *degree = mapped + repeat * octave;
    return true;
}

// Cents above degree 0. The list leaves out 1/1 and ends with the period, so step n is found at
// index n - 1 and step 0 is the period's own start. With 12 pitches, degree 13 is one period plus
// pitches[0], and degree -1 is minus one period plus pitches[10].
static double degree_cents(const std::vector<double>& pitches, long degree) {
    const long count = static_cast<long>(pitches.size());
    const long period = floor_div(degree, count);
    const long step = degree - period * count;
    return static_cast<double>(period) * pitches.back() +
           (step == 0 ? 0.0 : pitches[static_cast<size_t>(step - 1)]);
}

double frequency_of(double cents) {
    return kKeyZeroHz * std::exp2(cents / 1200.0);
}

// An empty kbm_path, not an empty kbm_text, selects the default mapping. *tuning is written only
// after every check has passed, so a failure leaves it as it was.
int parse_tuning(const std::string& scl_text, const std::string& scl_path,
                 const std::string& kbm_text, const std::string& kbm_path, KeyTuning* tuning,
                 std::string* error) {
    std::vector<double> pitches;
    std::string description;
    if (!read_scale(scl_text, scl_path, &pitches, &description, error)) return -1;
    Mapping map;
    if (!kbm_path.empty() && !read_mapping(kbm_text, kbm_path, &map, error)) return -1;
    const long count = static_cast<long>(pitches.size());
    long reference_degree = 0;
    // The reference key must have a degree, because all other keys are placed by their distance
    // from it.
    if (!degree_of(map, map.reference, count, &reference_degree)) {
        *error = kbm_path + ": the reference key " + std::to_string(map.reference) +
                 " plays no degree of the map";
        return -1;
    }
    const double reference_cents = 1200.0 * std::log2(map.frequency / kKeyZeroHz);
    for (int key = 0; key < kKeyCount; ++key) {
        long degree = 0;
        // For the reference key the two degree_cents terms cancel, leaving exactly the cents of
        // its frequency. A key the mapping leaves out keeps its equal-tempered pitch, 100 cents
        // per key, so every entry is filled.
        tuning->cents[key] = degree_of(map, key, count, &degree)
                                 ? reference_cents + degree_cents(pitches, degree) -
                                       degree_cents(pitches, reference_degree)
                                 : 100.0 * key;
    }
    const size_t begin = description.find_first_not_of(" \t");
    tuning->name = begin == std::string::npos ? "" : description.substr(begin);
    // A blank description gives way to the file name without its folders: "scales/a.scl" becomes
    // "a.scl".
    if (tuning->name.empty()) {
        const size_t slash = scl_path.find_last_of('/');
        tuning->name = slash == std::string::npos ? scl_path : scl_path.substr(slash + 1);
    }
    return 0;
}

static bool read_text(const std::string& path, std::string* text, std::string* error) {
    int reason = 0;
    std::FILE* file = base::open_for_reading(path.c_str(), "rb", &reason);
    if (file == nullptr) {
        *error =
            reason == ENOENT ? "Can't find " + path : base::read_error_text(path.c_str(), reason);
        return false;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, n);
    // fread returns 0 both at the end and on an error, so the stream has to be asked, and before
    // fclose ends it.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        *error = base::read_error_text(path.c_str(), EIO);
        return false;
    }
    return true;
}

int read_tuning(const std::string& scl_path, const std::string& kbm_path, KeyTuning* tuning,
                std::string* error) {
    std::string scl_text, kbm_text;
    if (!read_text(scl_path, &scl_text, error)) return -1;
    if (!kbm_path.empty() && !read_text(kbm_path, &kbm_text, error)) return -1;
    return parse_tuning(scl_text, scl_path, kbm_text, kbm_path, tuning, error);
}

// Null switches the tuning off and bend with it, while keys keeps its last values. The generation
// rises on every call, even for an equal tuning, so a changed number means only that this has run
// again.
void set_active_tuning(const KeyTuning* tuning, bool bend) {
    active_tuning.active = tuning != nullptr;
    active_tuning.bend = tuning != nullptr && bend;
    if (tuning != nullptr) active_tuning.keys = *tuning;
    ++active_tuning.generation;
}

}  // namespace tuning
