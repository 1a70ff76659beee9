// Paints the help file's overview picture: the road from a rule file through the
// production and the turtle to the notes, with the example plant of examples/plant.ls.
// The production, the drawing and the piano roll are computed, not made up: a small
// turtle walks the level-3 production and the default map's formulas place its first notes.
// Run through make_overview.sh; the picture it writes is committed in data/help/src/.
#include <allegro.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "art_draw.h"
#include "art_palette.h"

namespace {

constexpr int kWidth = 472, kHeight = 330;       // pixels: the picture window's area
constexpr int kCardTop = 30, kCardHeight = 172;  // pixels
constexpr int kCardWidth = 100, kCardGap = 20;   // pixels
constexpr int kHeaderHeight = 16;                // pixels: a card's coloured title strip
constexpr double kAngle = 22.5 * M_PI / 180;     // radians: the example's basic angle
constexpr int kLevels = 3;                       // rewriting passes shown
constexpr size_t kRollNotes = 20;                // notes the piano roll shows
const char kRule[] = "F=F[+'F]F[-'F]F";
const char* const kRuleFile[] = {"# plant.ls", "4", "22.5", "10", "F", kRule, "@"};

struct Step {
    double x0, y0, x1, y1;  // turtle units: where the step starts and ends
    double length;          // turtle units: the step's draw length
    int depth;              // branches open around it
};

std::string rewrite(const std::string& axiom, int levels) {
    std::string successor = std::string(kRule).substr(2);
    std::string s = axiom;
    for (int level = 0; level < levels; ++level) {
        std::string next;
        for (char c : s) next += c == 'F' ? successor : std::string(1, c);
        s = next;
    }
    return s;
}

// The plane turtle of the XY view: F steps, + and - turn, ' shortens, [ ] branch. The
// steps come out in the order they sound: a branch plays in turn, as in the program.
std::vector<Step> walk(const std::string& production) {
    struct State {
        double x, y, heading, length;
        int depth;
    };
    std::vector<Step> steps;
    std::vector<State> stack;
    State s{0, 0, M_PI / 2, 10, 0};
    for (char c : production) {
        switch (c) {
            case 'F': {
                Step step{s.x, s.y, 0, 0, s.length, s.depth};
                s.x += s.length * std::cos(s.heading);
                s.y += s.length * std::sin(s.heading);
                step.x1 = s.x;
                step.y1 = s.y;
                steps.push_back(step);
                break;
            }
            case '+':
                s.heading += kAngle;
                break;
            case '-':
                s.heading -= kAngle;
                break;
            case '\'':
                s.length *= 0.9;
                break;
            case '[':
                stack.push_back(s);
                ++s.depth;
                break;
            case ']':
                s = stack.back();
                stack.pop_back();
                break;
            default:
                break;
        }
    }
    return steps;
}

// The default map: pitch from x on the Major scale ("slide to"), duration from the draw
// length, in eighth notes.
const int kMajor[] = {0, 2, 4, 5, 7, 9, 11, 12};
int major_slide(int n) {
    int k = 0;
    while (n < 0) {
        ++k;
        n += 12;
    }
    int i = 0;
    while (kMajor[i] < n % 12) ++i;
    return (n / 12 - k) * 12 + kMajor[i];
}

void text(BITMAP* bmp, FONT* f, const char* s, int x, int y, int colour) {
    textout_ex(bmp, f, s, x, y, colour, -1);
}
void centred(BITMAP* bmp, FONT* f, const char* s, int cx, int y, int colour) {
    textout_centre_ex(bmp, f, s, cx, y, colour, -1);
}

int card_x(int card) {
    return 6 + card * (kCardWidth + kCardGap);
}

void card(BITMAP* bmp, FONT* f, int index, const char* title, int header_colour) {
    const int x = card_x(index);
    rectfill(bmp, x + 3, kCardTop + 3, x + kCardWidth + 2, kCardTop + kCardHeight + 2, art::kBlack);
    rectfill(bmp, x, kCardTop, x + kCardWidth - 1, kCardTop + kCardHeight - 1, art::kPaper);
    rectfill(bmp, x, kCardTop, x + kCardWidth - 1, kCardTop + kHeaderHeight - 1, header_colour);
    centred(bmp, f, title, x + kCardWidth / 2, kCardTop + 2, art::kWhite);
    if (index > 0) {
        const int y = kCardTop + kCardHeight / 2;
        art::arrow(bmp, x - kCardGap + 3, y, x - 3, y, 2, 6, art::kGold);
    }
}

void rule_card(BITMAP* bmp, FONT* f) {
    const int x = card_x(0) + 6;
    int y = kCardTop + kHeaderHeight + 8;
    for (const char* line : kRuleFile) {
        text(bmp, f, line, x, y, line[0] == '#' ? art::kSlate : art::kInk);
        y += text_height(f) + 4;
    }
}

void production_card(BITMAP* bmp, FONT* f, const std::string& production) {
    const int left = card_x(1) + 5, right = card_x(1) + kCardWidth - 5;
    int x = left, y = kCardTop + kHeaderHeight + 6;
    const int bottom = kCardTop + kCardHeight - 2 * text_height(f) - 6;
    for (size_t i = 0; i < production.size(); ++i) {
        const char c = production[i];
        char s[2] = {c, '\0'};
        const int w = text_length(f, s);
        if (x + w > right) {
            x = left;
            y += text_height(f) - 1;
        }
        if (y > bottom) {
            text(bmp, f, "...", left, y, art::kSlate);
            break;
        }
        const bool bracket = c == '[' || c == ']';
        text(bmp, f, s, x, y, bracket ? art::kPlum : (c == 'F' ? art::kInk : art::kBlue));
        x += w;
    }
    char length[40];
    std::snprintf(length, sizeof length, "%zu symbols", production.size());
    centred(bmp, f, length, card_x(1) + kCardWidth / 2, kCardTop + kCardHeight - text_height(f) - 4,
            art::kSlate);
}

struct Range {
    double lo = 1e30, hi = -1e30;
    void add(double v) {
        lo = std::fmin(lo, v);
        hi = std::fmax(hi, v);
    }
    double width() const { return hi - lo; }
    double middle() const { return (hi + lo) / 2; }
};

void turtle_card(BITMAP* bmp, const std::vector<Step>& steps) {
    Range xs, ys;
    for (const Step& s : steps) {
        xs.add(s.x0), xs.add(s.x1);
        ys.add(s.y0), ys.add(s.y1);
    }
    const int left = card_x(2) + 6, top = kCardTop + kHeaderHeight + 6;
    const int w = kCardWidth - 12, h = kCardHeight - kHeaderHeight - 14;
    const double scale = std::fmin(w / xs.width(), h / ys.width());
    const int ox = left + int((w - xs.width() * scale) / 2);
    const int colours[] = {art::kBrown, art::kForest, art::hue_index(0, 100),
                           art::hue_index(1, 90)};
    for (const Step& s : steps) {
        auto px = [&](double x) { return ox + int(std::lround((x - xs.lo) * scale)); };
        auto py = [&](double y) { return top + h - int(std::lround((y - ys.lo) * scale)); };
        art::thick_line(bmp, px(s.x0), py(s.y0), px(s.x1), py(s.y1), s.depth == 0 ? 3 : 2,
                        colours[s.depth < 3 ? s.depth : 3]);
    }
}

// The first notes as the player's piano roll draws them: time to the right, pitch
// upwards, one colour per branch depth. Pitch and duration are scaled against the ranges
// of the whole production, as the first pass finds them.
void notes_card(BITMAP* bmp, const std::vector<Step>& steps) {
    Range xs, lengths;
    for (const Step& s : steps) {
        xs.add(s.x1);
        lengths.add(s.length);
    }
    struct Note {
        double start, length;  // eighth notes
        int key;
        int depth;
    };
    std::vector<Note> notes;
    Range keys;
    double time = 0;
    for (size_t i = 0; i < steps.size() && i < kRollNotes; ++i) {
        const Step& s = steps[i];
        const double e =
            lengths.width() > 1e-5 ? (s.length - lengths.middle()) / lengths.width() : 0;
        const int n = xs.width() > 1e-5 ? int((s.x1 - xs.middle()) * 30 / xs.width()) : 0;
        notes.push_back({time, std::pow(2.0, e), 60 + major_slide(n), s.depth});
        keys.add(notes.back().key);
        time += notes.back().length;
    }
    const int left = card_x(3) + 5, top = kCardTop + kHeaderHeight + 10;
    const int w = kCardWidth - 10, h = kCardHeight - kHeaderHeight - 44;
    const double lowest = keys.lo - 2, span = keys.width() + 4;  // half steps shown
    auto key_y = [&](double key) { return top + h - int((key - lowest) * h / span); };
    for (int key = 0; key < 128; key += 12)  // the C lines
        if (key > lowest && key < lowest + span)
            hline(bmp, left, key_y(key), left + w - 1, art::kFrame);
    const int depth_colours[] = {art::hue_index(2, 0), art::hue_index(0, 40),
                                 art::hue_index(0, 200), art::hue_index(0, 280)};
    for (const Note& note : notes) {
        const int x0 = left + int(note.start * w / time);
        const int x1 = left + int((note.start + note.length) * w / time) - 2;
        const int y = key_y(note.key);
        rectfill(bmp, x0, y - 1, x1 > x0 ? x1 : x0, y + 1, depth_colours[note.depth % 4]);
    }
    const int row = kCardTop + kCardHeight - 22;
    art::note(bmp, card_x(3) + 30, row + 8, 12, art::kInk, art::kInk);
    art::note(bmp, card_x(3) + 46, row + 4, 12, art::kInk, art::kInk);
    art::note(bmp, card_x(3) + 62, row + 10, 12, art::kInk, art::kInk);
}

BITMAP* paint(FONT* f) {
    BITMAP* bmp = create_bitmap_ex(8, kWidth, kHeight);
    clear_to_color(bmp, art::kWindow);
    centred(bmp, f, "From a rule file to music", kWidth / 2, 8, art::kWhite);

    const std::string production = rewrite("F", kLevels);
    const std::vector<Step> steps = walk(production);
    card(bmp, f, 0, "Rule file", art::hue_index(2, 20));
    card(bmp, f, 1, "Production", art::hue_index(2, 200));
    card(bmp, f, 2, "Turtle", art::hue_index(2, 120));
    card(bmp, f, 3, "Notes", art::hue_index(2, 300));
    rule_card(bmp, f);
    production_card(bmp, f, production);
    turtle_card(bmp, steps);
    notes_card(bmp, steps);

    const char* const captions[][2] = {{"Load Rules", "depth, angle, rules"},
                                       {"Make Production", "rewrite depth times"},
                                       {"Interpret", "the turtle walks it"},
                                       {"Map editor", "maps make notes"}};
    for (int i = 0; i < 4; ++i) {
        const int cx = card_x(i) + kCardWidth / 2, y = kCardTop + kCardHeight + 8;
        centred(bmp, f, captions[i][0], cx, y, art::kGold);
        centred(bmp, f, captions[i][1], cx, y + text_height(f) + 1, art::kWhite);
    }

    const int y = kCardTop + kCardHeight + 48;
    hline(bmp, 12, y - 8, kWidth - 13, art::kFrame);
    text(bmp, f, "A map connects three turtle variables to every step F:", 12, y, art::kWhite);
    text(bmp, f, "pitch <- x (on a scale),  duration <- draw length,  volume <- forward x", 12,
         y + 16, art::kFrame);
    text(bmp, f,
         "[ ] branches play in turn,  { } voices sound together,  c(n) picks the instrument", 12,
         y + 32, art::kFrame);
    text(bmp, f, "Play: the player window      Save interpretation as MIDI: a .mid file", 12,
         y + 52, art::kGold);
    return bmp;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_overview FONT_PICTURE OUTPUT.pcx\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return 1;
    set_color_conversion(COLORCONV_NONE);
    PALETTE pal;
    art::build_palette(pal);
    FONT* f = load_font(argv[1], nullptr, nullptr);
    if (!f) {
        std::fprintf(stderr, "make_overview: cannot read the font picture %s\n", argv[1]);
        return 1;
    }
    BITMAP* bmp = paint(f);
    const int result = save_pcx(argv[2], bmp, pal);
    destroy_bitmap(bmp);
    destroy_font(f);
    if (result != 0) std::fprintf(stderr, "make_overview: cannot write %s\n", argv[2]);
    return result == 0 ? 0 : 1;
}
