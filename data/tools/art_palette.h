// The program's 256-colour palette and the names of the indices the windows use.
#pragma once

#include <allegro.h>

namespace art {

// Indices the dialogs refer to by number; the other indices of 0..19 are drawing colours
// that the turtle meets first (colour 0, then 2, 4, 6 ... when it steps with plain `c`).
enum : int {
    kInk = 0,    // dialog and button background, darkest text background
    kAmber = 1,  // pitch cord, "angle:" label
    kPlum = 2,   // Rules button after a mutation, "Mutated" label, piano-roll frame
    kTeal = 3,   // Rules button after editing in memory, first limits line
    kNavy = 4,   // production viewer background
    kCyan = 5,   // rubber band while wiring
    kForest = 6,
    kBrown = 7,
    kSlate = 8,  // edit fields, the GUI's disabled-text colour
    kBlue = 9,
    kLime = 10,  // volume cord
    kViolet = 11,
    kCoral = 12,   // duration cord
    kWindow = 13,  // main window background, status line background
    kCrimson = 14,
    kPaper = 15,       // drawing canvas, piano roll, text of the main window's buttons
    kBlack = 16,       // pointer outlines
    kDim = 17,         // muted grey-blue: disabled pictograms (odd, so plain `c` steps miss it)
    kGold = 18,        // status line text
    kFrame = 19,       // frame around the canvas, bevel highlights
    kStartBox = 96,    // start-up box background
    kMapPanel = 125,   // wiring panel of the map editor
    kDrawArea = 133,   // drawing area and player background
    kHelpBox = 187,    // help window background
    kIconPanel = 212,  // icon panel and icon faces
    kWhite = 255,      // text and frames on the dark backgrounds
};

// Indices 20..254 hold five rounds of 47 hues each, for the turtle: round 0 vivid, 1 light,
// 2 deep, 3 dusty, 4 dark. Hue step 0 of every round is red, going on through orange,
// yellow, green, cyan, blue and magenta. The interface indices above replace their slots.
constexpr int kFirstRamp = 20;
constexpr int kHuesPerRound = 47;
constexpr int kRounds = 5;

// Fills pal (components 0..63) with the program's palette.
void build_palette(PALETTE pal);

// Index of the ramp colour of the given round nearest to a hue in degrees (0 = red, 120 = green).
int hue_index(int round, double degrees);

// Index of the palette colour nearest to (r, g, b), components 0..255; skips index 0 if asked.
int nearest(const PALETTE pal, int r, int g, int b, bool skip_zero = false);

// Perceived lightness (0..1) of palette entry index.
double lightness(const PALETTE pal, int index);

}  // namespace art
