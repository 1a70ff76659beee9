// The compressed MusicXML container (.mxl): a ZIP archive of the score, its container
// file that names it, and the MIME type first, as the MusicXML container format asks.
#pragma once

#include <string>

namespace score {

// The bytes of an .mxl file holding musicxml as the member name. The members are stored
// (ZIP method 0, which every reader takes), with a fixed date, so that the same score
// gives the same bytes.
std::string mxl_container(const std::string& musicxml, const char* name);

// The CRC-32 of bytes (the ZIP and PNG polynomial).
unsigned long crc32_of(const std::string& bytes);

}  // namespace score
