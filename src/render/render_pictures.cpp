// One pass, two drawings: the hook hands every move to the bitmap canvas and to the SVG
// collector, each in its own view (the bitmap's may be scaled up).
#include "render/render_pictures.h"

#include "draw/backend/contact_sheet.h"
#include "draw/backend/picture.h"
#include "draw/svg_picture.h"
#include "draw/view.h"
#include "interp/interpret_commands.h"
#include "interp/interpret_limits.h"

namespace render {

// Runs one note pass and turns its moves into the requested pictures. An SVG alone or a bitmap
// alone goes through a single draw call; other combinations open a canvas and, if an SVG is
// wanted, feed the SVG collector beside it. On that path the view and canvas are prepared first,
// the pass runs, and the results are then saved. The step hooks carry no context, so canvas and
// collector are state held in draw.
static void both_step(float x, float y, float z, float dx, float dy, float dz, int32_t colour) {
    draw::picture_step(x, y, z, dx, dy, dz, colour);
    draw::svg_step(x, y, z, dx, dy, dz, colour);
}

int note_pass_with_pictures(const PictureOutputs& o, interp::NotePass& notes, int* pass_result,
                            long* segments, std::string* error) {
    const draw::Plane plane = static_cast<draw::Plane>(o.plane);
    *segments = 0;
    if (o.bitmap.empty() && o.thumbnail.empty()) {
        const base::Result drawn =
            draw::render_svg(o.svg.c_str(), plane, o.size, notes, pass_result, segments);
        if (!drawn.ok) *error = drawn.message;
        return drawn.ok ? 0 : -1;
    }
    if (o.svg.empty() && o.thumbnail.empty()) {
        const base::Result drawn =
            draw::render_picture(o.bitmap.c_str(), plane, o.size, notes, pass_result, o.scale);
        *segments = draw::picture_segments();
        if (!drawn.ok) *error = drawn.message;
        return drawn.ok ? 0 : -1;
    }
    // The canvas, and the SVG beside it: its view is the unscaled one the bitmap would have
    // at scale 1.
    const bool svg = !o.svg.empty();
    draw::View svg_view;
    // Without an SVG no second view is needed, so this counts as viewed and make_view is not
    // called.
    const bool viewed =
        !svg || draw::make_view(svg_view, draw::plane_extents(notes.piece.limits, plane), plane,
                                static_cast<float>(o.size), 0, 0) == 0;
    // A failed view skips open_picture and supplies its own failure, so opened covers both cases.
    const base::Result opening =
        viewed ? draw::open_picture(notes.piece.limits, plane, static_cast<float>(o.size), o.scale)
               : base::failure(draw::kZeroSizeText);
    const bool opened = opening.ok;
    if (opened && svg) draw::svg_begin(svg_view);
    *pass_result = interp::run_note_pass(notes, !opened ? nullptr
                                                : svg   ? both_step
                                                        : draw::picture_step);
    // The pass has already run with a null hook, so *pass_result is set although -1 is returned.
    if (!opened) {
        *error = opening.message;
        draw::close_picture();
        return -1;
    }
    *segments = draw::picture_segments();
    int result = 0;
    if (!o.bitmap.empty()) {
        // A failure here only marks the result; the thumbnail and SVG are still attempted.
        const base::Result saved = draw::save_picture(o.bitmap.c_str());
        if (!saved.ok) {
            *error = saved.message;
            result = -1;
        }
    }
    // A thumbnail failure changes neither result nor *error.
    draw::Thumbnail thumbnail;
    if (!o.thumbnail.empty() && draw::thumbnail_of_picture(&thumbnail).ok)
        draw::save_thumbnail(o.thumbnail.c_str(), thumbnail);
    draw::close_picture();
    if (svg) {
        const base::Result saved = draw::save_svg(o.svg.c_str());
        if (!saved.ok) {
            // If both saves fail, the bitmap's message is kept as the first error.
            if (result == 0) *error = saved.message;
            result = -1;
        }
    }
    return result;
}

}  // namespace render
