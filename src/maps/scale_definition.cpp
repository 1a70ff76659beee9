// Taking the scale definition text as the current map's scale.
#include "maps/scale_definition.h"

#include <cstdio>

namespace maps {

const Scale* define_user_scale() {
    const Scale* scale = parse_user_scale(user_scale_text);
    last_user_scale = scale;
    if (scale == nullptr) return nullptr;
    MusicMap& map = music_maps[current_map];
    map.scale = scale;
    std::snprintf(map.scaleName, sizeof map.scaleName, "%s", kUserScaleName);
    std::snprintf(scale_display, sizeof scale_display, "%s", kUserScaleName);
    std::snprintf(user_scale_text, sizeof user_scale_text, "%s", format_scale(*scale).c_str());
    return scale;
}

}  // namespace maps
