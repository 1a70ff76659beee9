// Shortening a text to a width in pixels by leaving out its middle, so that a long file
// name keeps its beginning and its extension: "a_really...name.ls".
#pragma once

#include <string>

namespace gui {

// Width of text in pixels in the font the caller draws with.
using TextWidth = int (*)(const char* text);

// The ellipsis that stands for the characters left out. The GUI font covers printable
// ASCII only, so three full stops stand in for a single ellipsis character.
constexpr const char* kEllipsis = "...";

// text itself when it is at most max_width pixels wide; else as many of its first and
// last characters as fit around kEllipsis (one more at the start when they are odd);
// kEllipsis alone when no character fits beside it, an empty text when not even that fits.
std::string fit_text_middle(const char* text, int max_width, TextWidth width);

}  // namespace gui
