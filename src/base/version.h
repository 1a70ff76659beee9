// Version texts: shown in the start-up box, written into map files and MIDI title lines.
#pragma once

namespace base {

constexpr const char* kVersion = "0.7b";
constexpr const char* kBuildDate = "Dec 25 1998";
constexpr const char* kVersionFormat = "version %s, %s";

}  // namespace base
