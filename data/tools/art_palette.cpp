// Builds the palette: fixed interface colours plus perceptually even hue rounds (OKLCH).
#include "art_palette.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

struct Rgb {
    int r, g, b;  // 0..255
};

// Look shared by the hues of a round. The chroma is an upper limit: ramp_colour lowers it for hues
// that cannot be shown that strong.
struct Round {
    double lightness;  // OKLab L, 0..1
    double chroma;     // OKLCH C before gamut clipping
};

// Lightness stays between the dark interface colours and the paper, so every ramp colour
// shows on the canvas.
constexpr Round kRoundLooks[kRounds] = {
    {0.64, 0.17}, {0.75, 0.13}, {0.48, 0.14}, {0.64, 0.075}, {0.37, 0.10}};

constexpr double kRedHue = 25.0;  // OKLCH hue of hue step 0, degrees

struct Fixed {
    int index;
    Rgb rgb;
};

constexpr Fixed kInterface[] = {
    {kInk, {22, 26, 38}},        {kAmber, {250, 178, 64}},  {kPlum, {146, 50, 112}},
    {kTeal, {22, 118, 126}},     {kNavy, {30, 46, 84}},     {kCyan, {96, 222, 240}},
    {kForest, {44, 140, 78}},    {kBrown, {142, 92, 52}},   {kSlate, {82, 94, 120}},
    {kBlue, {58, 96, 204}},      {kLime, {128, 216, 108}},  {kViolet, {120, 74, 184}},
    {kCoral, {248, 112, 100}},   {kWindow, {52, 62, 84}},   {kCrimson, {188, 40, 62}},
    {kPaper, {246, 242, 232}},   {kBlack, {0, 0, 0}},       {kDim, {104, 116, 138}},
    {kGold, {246, 216, 134}},    {kFrame, {146, 158, 182}}, {kStartBox, {38, 40, 78}},
    {kMapPanel, {30, 52, 64}},   {kDrawArea, {36, 44, 62}}, {kHelpBox, {40, 48, 72}},
    {kIconPanel, {66, 78, 104}}, {kWhite, {240, 243, 248}},
};

// A straight piece replaces the power curve near black. to_linear is the inverse, and its limit
// 0.04045 is 12.92 * 0.0031308, rounded.
double to_srgb(double linear) {
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

double to_linear(double srgb) {
    return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

// OKLCH to sRGB components 0..1; false when the colour lies outside the sRGB gamut.
bool oklch_to_srgb(double L, double C, double hue_deg, double out[3]) {
    // Hue is the angle and chroma the radius, so C = 0 gives a = b = 0, a grey.
    const double h = hue_deg * M_PI / 180.0;
    const double a = C * std::cos(h), b = C * std::sin(h);
    const double l = std::pow(L + 0.3963377774 * a + 0.2158037573 * b, 3);
    const double m = std::pow(L - 0.1055613458 * a - 0.0638541728 * b, 3);
    const double s = std::pow(L - 0.0894841775 * a - 1.2914855480 * b, 3);
    const double lin[3] = {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
                           -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
                           -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        // The small tolerance keeps rounding errors at the edge from counting as out of gamut.
        // Clamping then leaves usable components in out even when the result is false.
        if (lin[i] < -1e-6 || lin[i] > 1.0 + 1e-6) inside = false;
        out[i] = to_srgb(std::clamp(lin[i], 0.0, 1.0));
    }
    return inside;
}

// Keeps hue and lightness and gives up chroma until the colour fits the gamut.
Rgb ramp_colour(int round, int step) {
    const double hue = kRedHue + step * 360.0 / kHuesPerRound;
    double rgb[3];
    double chroma = kRoundLooks[round].chroma;
    // The conversion runs before the chroma test, so rgb is filled at least once and holds the
    // colour of the last chroma tried. The chroma test ends the loop near grey at the latest.
    while (!oklch_to_srgb(kRoundLooks[round].lightness, chroma, hue, rgb) && chroma > 0.0)
        chroma -= 0.002;
    return {int(std::lround(rgb[0] * 255)), int(std::lround(rgb[1] * 255)),
            int(std::lround(rgb[2] * 255))};
}

}  // namespace

void build_palette(PALETTE pal) {
    // The ramps then fill 20..254 and kInterface 0..19 and 255, so an entry stays black only if a
    // table loses it.
    for (int i = 0; i < PAL_SIZE; ++i) pal[i].r = pal[i].g = pal[i].b = 0;
    for (int round = 0; round < kRounds; ++round)
        for (int step = 0; step < kHuesPerRound; ++step) {
            const int index = kFirstRamp + round * kHuesPerRound + step;
            const Rgb c = ramp_colour(round, step);
            // Allegro palette components have 6 bits: 250 becomes 62, which nearest scales back to
            // 248.
            pal[index].r = c.r >> 2;
            pal[index].g = c.g >> 2;
            pal[index].b = c.b >> 2;
        }
    // Must follow the ramps, since some of these indices lie inside them: 96 is also round 1, step
    // 29.
    for (const Fixed& f : kInterface) {
        pal[f.index].r = f.rgb.r >> 2;
        pal[f.index].g = f.rgb.g >> 2;
        pal[f.index].b = f.rgb.b >> 2;
    }
}

int hue_index(int round, double degrees) {
    // The second fmod brings negative angles into range: -90 becomes 270, a turn of 0.75.
    const double turn = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0) / 360.0;
    // Rounding can reach 47, which the remainder wraps back to red: 359 degrees gives 46.87, then
    // 47, then step 0.
    const int step = int(std::lround(turn * kHuesPerRound)) % kHuesPerRound;
    return kFirstRamp + round * kHuesPerRound + step;
}

int nearest(const PALETTE pal, int r, int g, int b, bool skip_zero) {
    int best = skip_zero ? 1 : 0;
    long best_distance = -1;
    for (int i = skip_zero ? 1 : 0; i < PAL_SIZE; ++i) {
        const long dr = pal[i].r * 4 - r, dg = pal[i].g * 4 - g, db = pal[i].b * 4 - b;
        // Weighted towards green, as the eye is, so dark blues do not win over greys.
        const long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        // Equal distances keep the lower index; -1 marks that nothing has been compared yet.
        if (best_distance < 0 || distance < best_distance) {
            best = i;
            best_distance = distance;
        }
    }
    return best;
}

// Runs oklch_to_srgb backwards as far as L: 6-bit components to linear light, then mixed into l, m
// and s, whose cube roots undo the cubes there. The hue and chroma parts are not needed.
double lightness(const PALETTE pal, int index) {
    const double r = to_linear(pal[index].r / 63.0), g = to_linear(pal[index].g / 63.0),
                 b = to_linear(pal[index].b / 63.0);
    const double l = std::cbrt(0.4122214708 * r + 0.5363313454 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return 0.2104542553 * l + 0.7936177850 * m - 0.0040720953 * s;
}

}  // namespace art
