// The View settings the user picks in the View dialog: the projection plane and size of
// the turtle drawing and the file type of saved drawings and screen dumps. They live for
// the whole run and take effect at the next interpretation.
#pragma once

namespace draw {

// Which turtle coordinates become the screen's horizontal and vertical axis.
enum Plane {
    kPlaneXY = 0,  // x to the right, y upwards
    kPlaneZY = 1,  // z to the right, y upwards
    kPlaneZX = 2,  // z to the right, x upwards
};

constexpr int kSizeChoices = 5;
constexpr int kFileTypeChoices = 3;

// The size divisors of the choices Full, 1/2, 1/3, 1/4 and 1/8.
extern const float kSizeDivisors[kSizeChoices];
// The file types of the three choices, as the extension of a picture file is written.
extern const char* const kFileTypes[kFileTypeChoices];

struct ViewSettings {
    Plane plane = kPlaneXY;
    float size_divisor = 1.0f;  // the drawing is 1/size_divisor of the full canvas
    char file_type[4] = "PCX";  // "BMP", "PCX" or "TGA": extension and format of pictures
    int colours = 255;          // drawing colours; the turtle's colour index wraps at it
};

extern ViewSettings view_settings;

// The size choice (0 Full .. 4 1/8) of a divisor; a divisor of no choice counts as Full.
int size_choice(float size_divisor);

// The file type choice (0 BMP, 1 PCX, 2 TGA) of a type in any letter case, or -1.
int file_type_choice(const char* file_type);

}  // namespace draw
