// What a sampled frame's analysis needs from the engine that finds faces and
// text, and what the engine gives back: the one seam between the rules of
// this folder and the models behind them.
//
// For each sampled frame the run asks for one FrameVision on the frame's
// picture; the face step asks it for faces and, when text is due, the text
// step asks it for lines, so both see the same picture.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "video/display_rotation.h"
#include "video/picture.h"

namespace trimbay {

// A rectangle normalised to the frame (0 to 1 across each side), with the
// origin at the lower-left corner and y growing upward.
struct NormalizedRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double minX() const { return x; }
  double maxY() const { return y + height; }
};

// A point normalised to a face box, origin at the box's lower-left corner.
struct NormalizedPoint {
  double x = 0;
  double y = 0;
};

struct FaceLandmarks {
  // The inner-lip outline as the opening between the lips: upper points from
  // one corner to the other, then the lower ones between the corners in the
  // same order, each below its partner on the upper lip. Each pair keeps its
  // gap but is laid around one level line through the corners, so the curve
  // of lips held together is taken out. Absent when the engine found none.
  std::optional<std::vector<NormalizedPoint>> innerLips;
};

struct FaceObservation {
  NormalizedRect boundingBox;
  float confidence = 0;  // 0 to 1
  std::optional<FaceLandmarks> landmarks;
};

struct RecognizedText {
  std::string string;
  float confidence = 0;  // 0 to 1
};

struct TextObservation {
  NormalizedRect boundingBox;
  // Candidate readings of the line, best first.
  std::vector<RecognizedText> candidates;
};

// A face followed from one sampled frame to the next, in the pixels of the
// picture the engine sees (upright): where to look for it next, and what the
// detector gave for it where it was found.
struct FaceTrack {
  // The square to look in, turned by `angle` (radians, clockwise).
  double centreX = 0;
  double centreY = 0;
  double side = 0;
  double angle = 0;
  // The detector's box where the face was found, relative to the bounds of
  // the face's points there: offset and size as fractions of those bounds.
  double boxLeft = 0;
  double boxTop = 0;
  double boxWidth = 1;
  double boxHeight = 1;
  float confidence = 0;
};

// What the faces of one sampled frame leave for the next frame of a stretch
// measured in order. A stretch's first frame starts with none; the detector
// runs there, and on any later frame on which a face followed is lost.
struct FaceTracks {
  bool started = false;
  std::vector<FaceTrack> faces;
};

// What reading text keeps from one reading to the next: the memory of the
// last reading, and the readers' own buffers. The lane that reads text owns
// it and reads every frame's text through it, in the order of the video;
// where frames' lines are located on a lane of their own
// (FrameVision::locateTexts), that lane uses the stream's first half only,
// and the reading lane its second.
class TextStream {
 public:
  virtual ~TextStream() = default;
  // Forgets every earlier reading: at the fixed places where the memory of
  // the text starts again.
  virtual void restart() = 0;
  // restart()'s two halves, for a stream used by a locating lane and a
  // reading lane: the first forgets where lines were found, the second what
  // was read. A stream that does not locate apart keeps everything in the
  // second.
  virtual void restartLocating() {}
  virtual void restartReading() { restart(); }
  // The next reading looks for lines over the whole picture, not only where
  // it changed: on a fixed clock.
  virtual void detectWholeNext() {}
  // Whether the last reading looked for lines over the whole picture because
  // most of it had changed (not on the clock): a hint that the next one will
  // too, for finding lines ahead. Asked by the lane that reads or locates.
  virtual bool lookedWhole() const { return false; }
};

// One frame's picture in the engine's hands. A failure is that frame's
// alone: the frame then counts as having nothing.
class FrameVision {
 public:
  virtual ~FrameVision() = default;
  // The faces with their inner lips, best first: on a stretch's first frame
  // (`tracks` not started) those the detector finds; on the next ones, those
  // of `tracks`, looked for where they were, unless one is lost and the
  // detector runs again. `tracks` is left holding this frame's faces.
  virtual Expected<std::vector<FaceObservation>> faces(FaceTracks& tracks) = 0;
  // The faces the detector finds, as on a stretch's first frame.
  Expected<std::vector<FaceObservation>> faces() {
    FaceTracks fresh;
    return faces(fresh);
  }
  // The lines of text at least `minimumHeight` of the frame high, read
  // through `stream`, which may report a line as it read it before while it
  // stays as it was.
  virtual Expected<std::vector<TextObservation>> texts(float minimumHeight, TextStream& stream) = 0;
  // Finds the lines of text now, on the calling thread, so that texts() with
  // the same height finds them found: the part of reading that depends on no
  // earlier reading, which another thread can do ahead. texts() gives the
  // same either way.
  virtual void findTexts(float minimumHeight) { static_cast<void>(minimumHeight); }
  // Locates the lines of text through `stream`'s first half, so that
  // texts() with the same height and stream has only to read them: the
  // part of reading that depends on earlier searches alone, which a lane of
  // its own can do ahead of the reading lane, frame after frame in the
  // order of the video. texts() gives the same either way.
  virtual void locateTexts(float minimumHeight, TextStream& stream) {
    static_cast<void>(minimumHeight);
    static_cast<void>(stream);
  }
};

class Vision {
 public:
  virtual ~Vision() = default;
  // The engine for one frame's picture, which it sees as it is displayed:
  // its pixels `pixelAspect` times as wide as they are high, then turned
  // upright by `rotation`. Every box comes back on the stored picture. A
  // failure here is a fault of the installation (a model that cannot be
  // read), and ends the run.
  // May be called from several threads at once.
  virtual Expected<std::unique_ptr<FrameVision>> frame(const Picture& picture,
                                                       DisplayRotation rotation,
                                                       double pixelAspect) = 0;
  // A stream of text readings of its own, for the lane that reads text; may
  // wait for the models, and fails as frame() does.
  virtual Expected<std::unique_ptr<TextStream>> textStream() = 0;
  // Whether frame() answers at once: false while the models still load.
  virtual bool ready() { return true; }
};

}  // namespace trimbay
