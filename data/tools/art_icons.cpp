// Pictograms of the main window's icon buttons and the bevelled tile around them.
#include "art_icons.h"

#include <cmath>

#include "art_palette.h"

namespace art {

namespace {

constexpr int kBoxWidth = 44;  // pictogram box inside the tile
constexpr int kBoxHeight = 33;
constexpr int kBoxLeft = 4;
constexpr int kBoxTop = 3;

int leaf() {
    return hue_index(0, 125);
}
int leaf_dark() {
    return hue_index(2, 125);
}
int pencil_yellow() {
    return hue_index(1, 75);
}

// pts holds n corners as x, y pairs. The edge comes after the fill so that it stays visible on
// top, and the modulo joins the last corner to the first.
void outline_polygon(BITMAP* bmp, int n, const int* pts, int fill, int edge) {
    polygon(bmp, n, pts, fill);
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        line(bmp, pts[2 * i], pts[2 * i + 1], pts[2 * j], pts[2 * j + 1], edge);
    }
}

// A sheet with a folded corner and a few lines of rule text in colours.
void page(BITMAP* bmp, int x, int y, int w, int h, const Pen& pen) {
    const int fold = 6;
    const int pts[10] = {x, y, x + w - fold, y, x + w, y + fold, x + w, y + h, x, y + h};
    outline_polygon(bmp, 5, pts, pen(kPaper), pen(kBlack));
    const int corner[6] = {x + w - fold, y, x + w - fold, y + fold, x + w, y + fold};
    outline_polygon(bmp, 3, corner, pen(kFrame), pen(kBlack));
    const int inks[] = {kInk, kBlue, kCrimson, kInk, kTeal, kBlue};
    const int lengths[] = {9, 13, 7, 12, 10, 6};
    for (int i = 0, ly = y + 4; ly < y + h - 2; ly += 4, ++i) {
        // Rows beside the fold must stop before it. For the sheet in a folder 30 wide, w is 16:
        // the first row has room for 7 pixels instead of its 9, and the second is cut from 13 to
        // 12.
        const int room = (ly < y + fold + 1 ? w - fold - 3 : w - 4);
        const int len = lengths[i % 6] < room ? lengths[i % 6] : room;
        hline(bmp, x + 3, ly, x + 2 + len, pen(inks[i % 6]));
    }
}

// A pencil lying from its point (tx, ty) to its end (ex, ey).
void pencil(BITMAP* bmp, int tx, int ty, int ex, int ey, const Pen& pen) {
    const double dx = ex - tx, dy = ey - ty, len = std::hypot(dx, dy);
    // u points from the tip to the end and n across it, scaled to 2.6 pixels, so px and py take a
    // distance along the pencil and a side of 1 or -1 for its edges. The two ends must differ,
    // since len is a divisor.
    const double ux = dx / len, uy = dy / len, nx = -uy * 2.6, ny = ux * 2.6;
    auto px = [&](double along, double side) {
        return int(std::lround(tx + ux * along + nx * side));
    };
    auto py = [&](double along, double side) {
        return int(std::lround(ty + uy * along + ny * side));
    };
    // The cone takes the first 6 pixels and the rubber the last 4, so len must be over 10 for a
    // body to remain; the pencil of paint_edit_file is about 27.7 long.
    const double cone = 6, eraser = len - 4;
    const int body[8] = {px(cone, 1),    py(cone, 1),    px(eraser, 1), py(eraser, 1),
                         px(eraser, -1), py(eraser, -1), px(cone, -1),  py(cone, -1)};
    outline_polygon(bmp, 4, body, pen(pencil_yellow()), pen(kBlack));
    const int rubber[8] = {px(eraser, 1), py(eraser, 1), px(len, 1),     py(len, 1),
                           px(len, -1),   py(len, -1),   px(eraser, -1), py(eraser, -1)};
    outline_polygon(bmp, 4, rubber, pen(kCoral), pen(kBlack));
    const int wood[6] = {tx, ty, px(cone, 1), py(cone, 1), px(cone, -1), py(cone, -1)};
    outline_polygon(bmp, 3, wood, pen(kGold), pen(kBlack));
    // Drawn last, or the wood's black outline would cover the lead.
    thick_line(bmp, tx, ty, px(2, 0), py(2, 0), 2, pen(kInk));
}

// An open folder with a sheet standing in it.
void folder(BITMAP* bmp, int x, int y, int w, int h, const Pen& pen) {
    const int back[12] = {x,      y + 3, x + 2,     y,     x + 10,    y,
                          x + 12, y + 3, x + w - 4, y + 3, x + w - 4, y + h};
    const int back_closed[14] = {back[0], back[1], back[2], back[3],  back[4],  back[5], back[6],
                                 back[7], back[8], back[9], back[10], back[11], x,       y + h};
    outline_polygon(bmp, 7, back_closed, pen(hue_index(0, 45)), pen(kBlack));
    // The sheet goes between back and front: at h = 21 it ends at y + 13, and the front hides it
    // from y + 9 down. It begins 4 pixels above y, room that the caller has to leave.
    page(bmp, x + 6, y - 4, w - 14, h - 4, pen);
    const int front[8] = {x + 4, y + 9, x + w, y + 9, x + w - 4, y + h, x, y + h};
    outline_polygon(bmp, 4, front, pen(kAmber), pen(kBlack));
}

// A floppy disk of side s; the caller draws on its label from (x + 5, y + s/2 + 1).
void floppy(BITMAP* bmp, int x, int y, int s, const Pen& pen) {
    const int body[10] = {x, y, x + s - 5, y, x + s, y + 5, x + s, y + s, x, y + s};
    outline_polygon(bmp, 5, body, pen(kBlue), pen(kBlack));
    rectfill(bmp, x + 7, y + 1, x + s - 8, y + s / 3 + 1, pen(kFrame));
    rectfill(bmp, x + s - 13, y + 3, x + s - 10, y + s / 3 - 1, pen(kNavy));
    // For a side of 30 the label covers x + 4 to x + 26 and y + 15 to y + 29, the area left for
    // the caller's drawing.
    rectfill(bmp, x + 4, y + s / 2, x + s - 4, y + s - 1, pen(kPaper));
    rect(bmp, x + 4, y + s / 2, x + s - 4, y + s, pen(kBlack));
}

// A turtle walking to the right, centred on (cx, cy); about 32 x 18 pixels.
void turtle(BITMAP* bmp, int cx, int cy, const Pen& pen) {
    // Legs, tail and head come before the shell, which then covers the places where they join it.
    const int legs[4][2] = {{-8, 6}, {6, 6}, {-5, 7}, {9, 5}};
    for (const auto& l : legs) ellipsefill(bmp, cx + l[0], cy + l[1], 3, 2, pen(leaf_dark()));
    const int tail[6] = {cx - 13, cy + 2, cx - 18, cy + 5, cx - 12, cy + 5};
    polygon(bmp, 3, tail, pen(leaf_dark()));
    circlefill(bmp, cx + 15, cy + 1, 4, pen(kLime));
    circle(bmp, cx + 15, cy + 1, 4, pen(kBlack));
    putpixel(bmp, cx + 17, cy, pen(kBlack));
    ellipsefill(bmp, cx, cy, 12, 7, pen(leaf_dark()));
    ellipse(bmp, cx, cy, 12, 7, pen(kBlack));
    // At this height the shell reaches only about 10 pixels to each side, so the line sticks out
    // beyond it as a rim.
    hline(bmp, cx - 12, cy + 4, cx + 12, pen(kBlack));
    // Shell plates.
    ellipsefill(bmp, cx - 5, cy - 1, 3, 2, pen(leaf()));
    ellipsefill(bmp, cx + 3, cy - 2, 3, 2, pen(leaf()));
    ellipsefill(bmp, cx - 1, cy - 5, 3, 1, pen(leaf()));
    ellipsefill(bmp, cx + 8, cy + 1, 2, 1, pen(leaf()));
    ellipsefill(bmp, cx - 9, cy + 2, 2, 1, pen(leaf()));
}

// plant() indexes colours by the depth left, so four entries allow a depth of 3 at most: there the
// trunk is brown and the tips lime, while depth 2 starts at the dark leaf colour.
void small_plant(BITMAP* bmp, int x, int y, int length, int depth, const Pen& pen) {
    const int colours[4] = {pen(kLime), pen(leaf()), pen(leaf_dark()), pen(kBrown)};
    plant(bmp, x, y, 90, length, depth, 30, colours, depth >= 3 ? 3 : 2);
}

void paint_edit_file(BITMAP* bmp, int x, int y, const Pen& pen) {
    page(bmp, x + 6, y + 1, 22, 30, pen);
    pencil(bmp, x + 23, y + 27, x + 41, y + 6, pen);
}

void paint_interpret(BITMAP* bmp, int x, int y, const Pen& pen) {
    for (int i = 0; i < 4; ++i) hline(bmp, x + 1 + i * 4, y + 31, x + 2 + i * 4, pen(kGold));
    turtle(bmp, x + 20, y + 22, pen);
    note(bmp, x + 33, y + 12, 10, pen(kGold), pen(kGold));
    note(bmp, x + 21, y + 8, 7, pen(kWhite), pen(kWhite));
}

void paint_load_rules(BITMAP* bmp, int x, int y, const Pen& pen) {
    folder(bmp, x + 5, y + 10, 30, 21, pen);
    arrow(bmp, x + 33, y + 16, x + 42, y + 5, 2, 5, pen(kCyan));
}

void paint_make(BITMAP* bmp, int x, int y, const Pen& pen, FONT* f) {
    textout_ex(bmp, f, "F", x + 2, y + 11, pen(kWhite), -1);
    arrow(bmp, x + 10, y + 18, x + 20, y + 18, 2, 4, pen(kCyan));
    small_plant(bmp, x + 32, y + 32, 11, 3, pen);
}

// The label font reaches the pictogram painters that write letters through this.
FONT* g_font = nullptr;

// The painters in kIcons share one signature without a font, so this one passes on g_font, which
// paint_icon sets before it calls a painter.
void paint_make_production(BITMAP* bmp, int x, int y, const Pen& pen) {
    paint_make(bmp, x, y, pen, g_font);
}

void paint_mutate(BITMAP* bmp, int x, int y, const Pen& pen) {
    // The far die comes first, because the near one overlaps its lower left corner.
    die(bmp, x + 20, y + 2, 15, 3, pen(kFrame), pen(kInk), pen(kBlack));
    die(bmp, x + 7, y + 11, 19, 5, pen(kPaper), pen(kCrimson), pen(kBlack));
    // A spark: something changes.
    const int spark = pen(kGold);
    line(bmp, x + 36, y + 20, x + 40, y + 24, spark);
    line(bmp, x + 40, y + 20, x + 36, y + 24, spark);
    hline(bmp, x + 35, y + 22, x + 41, spark);
    vline(bmp, x + 38, y + 19, y + 25, spark);
}

void paint_mutate_remake(BITMAP* bmp, int x, int y, const Pen& pen) {
    die(bmp, x + 1, y + 9, 17, 5, pen(kPaper), pen(kCrimson), pen(kBlack));
    arrow(bmp, x + 20, y + 17, x + 29, y + 17, 2, 4, pen(kCyan));
    note(bmp, x + 34, y + 26, 16, pen(kGold), pen(kGold));
}

void paint_play(BITMAP* bmp, int x, int y, const Pen& pen) {
    const int tri[6] = {x + 13, y + 3, x + 13, y + 31, x + 37, y + 17};
    outline_polygon(bmp, 3, tri, pen(kLime), pen(leaf_dark()));
    const int shine[6] = {x + 15, y + 7, x + 15, y + 14, x + 21, y + 10};
    polygon(bmp, 3, shine, pen(hue_index(1, 125)));
}

void paint_quit(BITMAP* bmp, int x, int y, const Pen& pen) {
    // The arc runs from 125 round to 415, which is 55 degrees in the next turn. That leaves a gap
    // of 70 degrees at the top for the upright stroke.
    thick_arc(bmp, x + 22, y + 18, 125, 415, 11, 3, pen(kCoral));
    thick_line(bmp, x + 22, y + 3, x + 22, y + 16, 3, pen(kCoral));
}

void paint_remake(BITMAP* bmp, int x, int y, const Pen& pen) {
    // The arc leaves the upper right open, from -30 to 60 degrees. Its start at 60 degrees lies
    // near (x + 28, y + 5), where the triangle below sits as an arrow head; a new radius or angle
    // means moving the triangle too.
    thick_arc(bmp, x + 21, y + 17, 60, 330, 14, 2, pen(kCyan));
    const int head[6] = {x + 29, y + 1, x + 35, y + 6, x + 26, y + 8};
    polygon(bmp, 3, head, pen(kCyan));
    small_plant(bmp, x + 19, y + 27, 7, 2, pen);
    note(bmp, x + 34, y + 28, 9, pen(kGold), pen(kGold));
}

void paint_reinterpret(BITMAP* bmp, int x, int y, const Pen& pen) {
    const int cords[3] = {kAmber, kCoral, kLime};
    // Rows of the cord ends, which must agree with the boxes drawn below. The five right-hand
    // boxes start at rows 2, 8, 14, 21 and 27, so the first cord runs to the fourth box, the
    // second to the first and the third to the fifth.
    const int from[3] = {5, 16, 27};
    const int to[3] = {21, 4, 28};
    for (int i = 0; i < 3; ++i)
        thick_line(bmp, x + 9, y + from[i], x + 33, y + to[i], 2, pen(cords[i]));
    // The boxes follow the cords so that their outlines cover the cord ends.
    for (int i = 0; i < 3; ++i) {
        rectfill(bmp, x + 1, y + from[i] - 2, x + 9, y + from[i] + 2, pen(cords[i]));
        rect(bmp, x + 1, y + from[i] - 2, x + 9, y + from[i] + 2, pen(kBlack));
    }
    for (int i = 0; i < 5; ++i) {
        const int vy = y + 2 + i * 6 + (i > 2 ? 1 : 0);
        rectfill(bmp, x + 33, vy, x + 42, vy + 4, pen(kFrame));
        rect(bmp, x + 33, vy, x + 42, vy + 4, pen(kBlack));
    }
}

void paint_edit_memory(BITMAP* bmp, int x, int y, const Pen& pen) {
    // Six pins 4 pixels apart, from x + 6 to x + 26, stay within the body, which spans x + 3 to x
    // + 28.
    for (int i = 0; i < 6; ++i) {
        vline(bmp, x + 6 + i * 4, y + 4, y + 7, pen(kFrame));
        vline(bmp, x + 6 + i * 4, y + 25, y + 28, pen(kFrame));
    }
    rectfill(bmp, x + 3, y + 8, x + 28, y + 24, pen(kInk));
    rect(bmp, x + 3, y + 8, x + 28, y + 24, pen(kBlack));
    circlefill(bmp, x + 6, y + 11, 1, pen(kSlate));
    textout_ex(bmp, g_font, "F+F", x + 7, y + 11, pen(kLime), -1);
    pencil(bmp, x + 25, y + 29, x + 42, y + 8, pen);
}

void paint_save_midi(BITMAP* bmp, int x, int y, const Pen& pen) {
    floppy(bmp, x + 7, y + 1, 30, pen);
    note(bmp, x + 19, y + 27, 9, pen(kInk), pen(kInk));
    note(bmp, x + 27, y + 25, 8, pen(kCrimson), pen(kCrimson));
}

void paint_save_as(BITMAP* bmp, int x, int y, const Pen& pen) {
    floppy(bmp, x + 7, y + 1, 30, pen);
    // The rows have to stay on the disk's label, here x + 11 to x + 33 and y + 16 to y + 30; the
    // longest ends at x + 30.
    const int inks[3] = {kInk, kBlue, kCrimson};
    const int lengths[3] = {16, 12, 18};
    for (int i = 0; i < 3; ++i)
        hline(bmp, x + 13, y + 20 + i * 3, x + 12 + lengths[i], pen(inks[i]));
}

// Load, Make & Interpret: the three steps top to bottom in a box of 44 x 83.
void paint_load_make_interpret(BITMAP* bmp, int x, int y, const Pen& pen) {
    folder(bmp, x + 9, y + 7, 26, 16, pen);
    arrow(bmp, x + 22, y + 25, x + 22, y + 33, 2, 4, pen(kCyan));
    // The plant grows upwards from its foot at y + 57 to about y + 34, just below the point of the
    // first arrow.
    small_plant(bmp, x + 22, y + 57, 9, 3, pen);
    arrow(bmp, x + 22, y + 59, x + 22, y + 66, 2, 4, pen(kCyan));
    turtle(bmp, x + 19, y + 75, pen);
    note(bmp, x + 36, y + 68, 9, pen(kGold), pen(kGold));
}

}  // namespace

// paint_icon reads only the label, the height and the painter of a row. A painter draws relative
// to the x and y it gets and takes its colours through the Pen, or the disabled state would not
// fade it.
const Icon kIcons[] = {
    {0, "EDITFILE", "Edit File", kIconHeight, paint_edit_file},
    {3, "INTERPRET", "Interpret", kIconHeight, paint_interpret},
    {7, "LOADRULES", "Load", kIconHeight, paint_load_rules},
    {10, "LOADMAKEINTERP", "Load+Go", kTallIconHeight, paint_load_make_interpret},
    {13, "MAKE", "Make", kIconHeight, paint_make_production},
    {16, "MUTATEREMAKE", "Mut+Go", kIconHeight, paint_mutate_remake},
    {19, "MUTATE", "Mutate", kIconHeight, paint_mutate},
    {23, "PLAY", "Play", kIconHeight, paint_play},
    {27, "QUIT", "Quit", kIconHeight, paint_quit},
    {30, "REMAKE", "ReMake", kIconHeight, paint_remake},
    {33, "REINTERPRET", "Remap", kIconHeight, paint_reinterpret},
    {36, "EDITMEMORY", "Edit Rules", kIconHeight, paint_edit_memory},
    {39, "SAVEMIDI", "Save MIDI", kIconHeight, paint_save_midi},
    {42, "SAVEAS", "Save As", kIconHeight, paint_save_as},
};
const int kIconCount = int(sizeof kIcons / sizeof kIcons[0]);

// Builds the tile from back to front: face, bevel, pictogram, label. The caller owns the returned
// bitmap and has to destroy it. g_font is set first because some painters read it; as it is one
// shared variable, two calls must not run at the same time with different fonts.
BITMAP* paint_icon(const Icon& icon, State state, const RGB* pal, FONT* label_font) {
    g_font = label_font;
    const Pen pen{state, pal};
    const int w = kIconWidth, h = icon.height;
    BITMAP* bmp = create_bitmap_ex(8, w, h);
    const bool pressed = state == State::kSelected;
    const int face = pressed ? kWindow : kIconPanel;
    clear_to_color(bmp, face);
    rect(bmp, 0, 0, w - 1, h - 1, kInk);
    // Raised tiles are lit from the top left; a pressed one is sunk and lit from below.
    const int lit = pressed ? kInk : kFrame, shade = pressed ? kSlate : kWindow;
    hline(bmp, 1, 1, w - 2, lit);
    vline(bmp, 1, 1, h - 2, lit);
    hline(bmp, 1, h - 2, w - 2, shade);
    vline(bmp, w - 2, 1, h - 2, shade);
    if (pressed) {
        hline(bmp, 2, 2, w - 3, kInk);
        vline(bmp, 2, 2, h - 3, kInk);
    }
    // A pressed tile moves its pictogram and label one pixel right and down, to match the sunken
    // bevel.
    const int shift = pressed ? 1 : 0;
    // The sub-bitmap shares its pixels with bmp, so painters draw straight into the tile, count
    // from (0, 0) and are clipped at the box edge, clear of the label. Its height follows the
    // tile's: h = 50 gives 50 - 3 - 14 = 33 rows, and a taller tile gets a taller box.
    BITMAP* box =
        create_sub_bitmap(bmp, kBoxLeft + shift, kBoxTop + shift, kBoxWidth, h - kBoxTop - 14);
    icon.paint(box, 0, 0, pen);
    // This frees only the sub-bitmap; the pixels belong to bmp and stay. It has to go before its
    // parent is destroyed.
    destroy_bitmap(box);
    // The label does not go through pen, so its colour for each state is chosen here.
    const int label = state == State::kDisabled ? kSlate : pressed ? kGold : kWhite;
    const int label_top = h - 3 - text_height(label_font);
    textout_centre_ex(bmp, label_font, icon.label, w / 2 + shift, label_top + shift, label, -1);
    return bmp;
}

}  // namespace art
