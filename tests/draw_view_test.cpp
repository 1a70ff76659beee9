// The view of the drawing: fitting paths into the canvas, the projection of moves, the
// colour rule, the saved region and the View dialog's choices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "draw/view.h"
#include "interp/interpret_limits.h"

namespace {

using draw::Extents;
using draw::View;

const float kInf = std::numeric_limits<float>::infinity();
const float kNan = std::numeric_limits<float>::quiet_NaN();

struct FitCase {
    const char* name;
    Extents extents;
    float size_divisor;
    float h_min, h_max, v_min, v_max;  // world units expected
    int width, height;                 // pixels: right - left, bottom - top
};

TEST(DrawView, FitsThePathIntoTheCanvasAtItsAspect) {
    const float half_wide = 10.0f * 516 / 444 / 2;  // half the range a height of 10 needs
    const float half_high = 5.0f * 444 / 516;       // half the range a width of 10 needs
    const FitCase cases[] = {
        {"square", {0, 10, 0, 10}, 1, 5 - half_wide, 5 + half_wide, 0, 10, 516, 444},
        {"horizontal line", {0, 10, 5, 5}, 1, 0, 10, 5 - half_high, 5 + half_high, 516, 444},
        {"vertical line", {3, 3, 0, 10}, 1, 3 - half_wide, 3 + half_wide, 0, 10, 516, 444},
        {"wide path",
         {-50, 50, 0, 10},
         1,
         -50,
         50,
         5 - 10 * half_high,
         5 + 10 * half_high,
         516,
         444},
        {"half size", {0, 10, 0, 10}, 2, 5 - half_wide, 5 + half_wide, 0, 10, 258, 222},
        {"eighth size", {0, 10, 0, 10}, 8, 5 - half_wide, 5 + half_wide, 0, 10, 64, 55},
        {"third size", {0, 10, 0, 10}, 3, 5 - half_wide, 5 + half_wide, 0, 10, 172, 148},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        View v;
        ASSERT_EQ(draw::make_view(v, c.extents, draw::kPlaneXY, c.size_divisor, 0, 0), 0);
        EXPECT_TRUE(v.valid);
        EXPECT_NEAR(v.h_min, c.h_min, 1e-4);
        EXPECT_NEAR(v.h_max, c.h_max, 1e-4);
        EXPECT_NEAR(v.v_min, c.v_min, 1e-4);
        EXPECT_NEAR(v.v_max, c.v_max, 1e-4);
        EXPECT_FLOAT_EQ(v.h_scale, v.v_scale);
        EXPECT_EQ(v.left, 114);
        EXPECT_EQ(v.bottom, 469);
        // Within a pixel: the exact products lie on whole pixels and may truncate below.
        EXPECT_NEAR(v.right - v.left, c.width, 1);
        EXPECT_NEAR(v.bottom - v.top, c.height, 1);
    }
}

TEST(DrawView, TheCanvasMovesWithTheMainWindow) {
    View v;
    ASSERT_EQ(draw::make_view(v, {0, 10, 0, 10}, draw::kPlaneXY, 1, 80, 60), 0);
    EXPECT_EQ(v.left, 80 + 114);
    EXPECT_EQ(v.bottom, 60 + 469);
    EXPECT_EQ(v.window_x, 80);
    EXPECT_EQ(v.window_y, 60);
}

TEST(DrawView, PathsWithoutAUsableSizeFail) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    const struct {
        const char* name;
        Extents extents;
        int result;
    } cases[] = {
        {"no extent", {2, 2, -3, -3}, draw::kViewNoExtent},
        {"infinite width", {0, kInf, 0, 10}, draw::kViewNotFinite},
        {"infinite height", {0, 10, -kInf, 0}, draw::kViewNotFinite},
        {"not a number", {0, kNan, 0, 10}, draw::kViewNotFinite},
        // The shown height of the tiniest width rounds to 0: an infinite scale.
        {"tiniest width", {0, tiny, 0, 0}, draw::kViewBadScale},
        // A height near the float limit needs a width beyond it.
        {"height near the limit", {0, 0, 0, 3e38f}, draw::kViewBadScale},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        View v;
        v.valid = true;
        EXPECT_EQ(draw::make_view(v, c.extents, draw::kPlaneXY, 1, 0, 0), c.result);
        EXPECT_FALSE(v.valid);
    }
}

TEST(DrawView, EachPlaneTakesItsAxesFromThePositionLimits) {
    interp::InterpretLimits limits;
    interp::init_interpret_limits(limits, 1);
    limits.minimum[0] = 1, limits.maximum[0] = 2;  // x
    limits.minimum[1] = 3, limits.maximum[1] = 4;  // y
    limits.minimum[2] = 5, limits.maximum[2] = 6;  // z
    const struct {
        draw::Plane plane;
        Extents extents;
    } cases[] = {{draw::kPlaneXY, {1, 2, 3, 4}},
                 {draw::kPlaneZY, {5, 6, 3, 4}},
                 {draw::kPlaneZX, {5, 6, 1, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plane);
        const Extents e = draw::plane_extents(limits, c.plane);
        EXPECT_EQ(e.h_low, c.extents.h_low);
        EXPECT_EQ(e.h_high, c.extents.h_high);
        EXPECT_EQ(e.v_low, c.extents.v_low);
        EXPECT_EQ(e.v_high, c.extents.v_high);
    }
}

TEST(DrawView, ComputeViewReadsTheLimitsTheSettingsAndTheWindow) {
    interp::InterpretLimits limits;
    interp::init_interpret_limits(limits, 1);
    limits.maximum[1] = 10;  // a single F: y from 0 to 10
    draw::set_window_position(80, 60);
    draw::view_settings.plane = draw::kPlaneZX;  // sees no extent
    EXPECT_EQ(draw::compute_view(limits), draw::kViewNoExtent);
    EXPECT_FALSE(draw::view.valid);

    draw::view_settings.plane = draw::kPlaneZY;
    draw::view_settings.size_divisor = 2;
    ASSERT_EQ(draw::compute_view(limits), 0);
    EXPECT_TRUE(draw::view.valid);
    EXPECT_EQ(draw::view.plane, draw::kPlaneZY);
    EXPECT_EQ(draw::view.left, 194);
    EXPECT_NEAR(draw::view.bottom - draw::view.top, 222, 1);

    draw::view_settings = draw::ViewSettings{};
    draw::set_window_position(0, 0);
}

// Save Drawing after "Object has 0 size": the canvas of the last view that worked is
// still on the screen and is the one to save.
TEST(DrawView, AFailedViewKeepsTheLastDrawnOne) {
    interp::InterpretLimits limits;
    interp::init_interpret_limits(limits, 1);
    limits.maximum[1] = 10;
    draw::view_settings.plane = draw::kPlaneZY;
    ASSERT_EQ(draw::compute_view(limits), 0);
    const draw::View drawn = draw::view;
    EXPECT_TRUE(draw::drawn_view.valid);

    draw::view_settings.plane = draw::kPlaneZX;  // no extent
    EXPECT_EQ(draw::compute_view(limits), draw::kViewNoExtent);
    EXPECT_FALSE(draw::view.valid);
    EXPECT_TRUE(draw::drawn_view.valid);
    EXPECT_EQ(draw::drawn_view.plane, drawn.plane);
    EXPECT_EQ(draw::drawn_view.left, drawn.left);
    EXPECT_EQ(draw::drawn_view.top, drawn.top);
    EXPECT_EQ(draw::drawn_view.right, drawn.right);
    EXPECT_EQ(draw::drawn_view.bottom, drawn.bottom);

    draw::view_settings = draw::ViewSettings{};
}

TEST(DrawView, MovesAreProjectedOntoTheViewPlane) {
    View v = {};
    v.left = 100;
    v.bottom = 400;
    v.h_min = -1;
    v.v_min = -2;
    v.h_scale = v.v_scale = 2;
    // The move from (x 1, y 2, z 3) along (10, 20, 30); h and v grow right and upwards.
    const struct {
        draw::Plane plane;
        int x1, y1, x2, y2;
    } cases[] = {
        {draw::kPlaneXY, 104, 392, 124, 352},  // h = x, v = y
        {draw::kPlaneZY, 108, 392, 168, 352},  // h = z, v = y
        {draw::kPlaneZX, 108, 394, 168, 374},  // h = z, v = x
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plane);
        v.plane = c.plane;
        const draw::ScreenLine l = draw::step_line(v, 1, 2, 3, 10, 20, 30);
        EXPECT_EQ(l.x1, c.x1);
        EXPECT_EQ(l.y1, c.y1);
        EXPECT_EQ(l.x2, c.x2);
        EXPECT_EQ(l.y2, c.y2);
    }
}

TEST(DrawView, ScreenPointsAreTruncatedNotRounded) {
    View v = {};
    v.plane = draw::kPlaneXY;
    v.left = 100;
    v.bottom = 400;
    v.h_scale = v.v_scale = 1;
    const draw::ScreenLine l = draw::step_line(v, 0.9f, 0.9f, 0, 1.0f, 1.0f, 0);
    EXPECT_EQ(l.x1, 100);
    EXPECT_EQ(l.y1, 400);
    EXPECT_EQ(l.x2, 101);
    EXPECT_EQ(l.y2, 399);
}

TEST(DrawView, TheColourRuleSkipsTheCanvasColourAndWrapsAt255) {
    const struct {
        int32_t colour;
        int index;
    } cases[] = {{0, 0},   {14, 14}, {15, 16},  {16, 17},        {253, 254},
                 {254, 0}, {255, 1}, {600, 91}, {INT32_MAX, 128}};  // 2^31 mod 255, without
                                                                    // overflowing on the way
    for (const auto& c : cases) EXPECT_EQ(draw::drawing_colour(c.colour, 255), c.index) << c.colour;
}

TEST(DrawView, SavedRegionIsTheCanvasWithItsMargin) {
    View v = {};
    v.left = 114;
    v.right = 630;
    v.top = 25;
    v.bottom = 469;
    const draw::Region saved = draw::saved_region(v);
    EXPECT_EQ(saved.x, 110);
    EXPECT_EQ(saved.y, 21);
    EXPECT_EQ(saved.width, 524);
    EXPECT_EQ(saved.height, 452);
    // The frame and the canvas take in their last column and row.
    const draw::Region frame = draw::frame_region(v);
    EXPECT_EQ(frame.x + frame.width - 1, 634);
    EXPECT_EQ(frame.y + frame.height - 1, 473);
    const draw::Region canvas = draw::canvas_region(v);
    EXPECT_EQ(canvas.x, 112);
    EXPECT_EQ(canvas.y, 23);
    EXPECT_EQ(canvas.x + canvas.width - 1, 632);
    EXPECT_EQ(canvas.y + canvas.height - 1, 471);
}

TEST(DrawViewSettings, ChoicesOfTheRadioGroups) {
    const struct {
        float divisor;
        int choice;
    } sizes[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {8, 4}, {5, 0}, {0.5f, 0}};
    for (const auto& s : sizes) EXPECT_EQ(draw::size_choice(s.divisor), s.choice) << s.divisor;
    const struct {
        const char* type;
        int choice;
    } types[] = {{"BMP", 0}, {"pcx", 1}, {"Tga", 2}, {"PNG", -1}, {"", -1}};
    for (const auto& t : types) EXPECT_EQ(draw::file_type_choice(t.type), t.choice) << t.type;
}

}  // namespace
