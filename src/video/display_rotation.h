// How a track's pictures are turned for display. Phones store portrait video
// as landscape pictures and add a display matrix that turns them upright.
#pragma once

#include <cstdint>

namespace trimbay {

// Clockwise quarter turns that make a stored picture upright.
enum class DisplayRotation : std::uint8_t {
  upright = 0,
  clockwise90 = 1,
  halfTurn = 2,
  clockwise270 = 3,
};

// The rotation a display matrix (nine 32-bit values in the layout of the MP4
// track header: 16.16 fixed point, the last column 2.30) stands for. Matrices
// that turn by anything but a multiple of 90 degrees, within half a degree,
// count as upright: only whole quarter turns are undone.
DisplayRotation rotationOfMatrix(const std::int32_t matrix[9]);

// A box normalised to a picture, from its top left.
struct PictureBox {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
};

// `stored`, a box on the stored picture, on the picture as it is shown:
// turned with the picture by `rotation`.
PictureBox shownBox(const PictureBox& stored, DisplayRotation rotation);

}  // namespace trimbay
