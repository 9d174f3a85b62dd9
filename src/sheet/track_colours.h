// The colour of each face track, one list for the contact sheet and the
// review page alike.
#pragma once

#include <array>
#include <cstdio>
#include <string>

namespace trimbay {

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
};

inline constexpr std::array<Rgb, 8> kTrackColours = {{{80, 220, 80},
                                                      {255, 138, 101},
                                                      {224, 64, 251},
                                                      {178, 255, 89},
                                                      {255, 64, 129},
                                                      {140, 158, 255},
                                                      {255, 171, 64},
                                                      {100, 255, 218}}};

// Track `track` (from 0; below 0 counts as 0) goes round the list.
inline Rgb trackColour(int track) {
  return kTrackColours[static_cast<std::size_t>(track < 0 ? 0 : track) % kTrackColours.size()];
}

// As a web page writes it: "#rrggbb".
inline std::string hexColour(const Rgb& colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

}  // namespace trimbay
