// A stand-in engine whose results depend on what came before them, as the
// real one's do: each reading of text reports how many readings there have
// been since the memory last started afresh, and each face how many frames
// it has been followed since it was detected. Reports made with it differ
// wherever stretches or spans are cut differently.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/vision.h"
#include "report/records.h"

namespace trimbay::test {

class CountingVision final : public Vision {
 public:
  Expected<std::unique_ptr<FrameVision>> frame(const Picture&, DisplayRotation, double) override {
    return std::unique_ptr<FrameVision>(std::make_unique<Counting>());
  }
  Expected<std::unique_ptr<TextStream>> textStream() override {
    return std::unique_ptr<TextStream>(std::make_unique<Readings>());
  }

 private:
  // The readings since the stream last started again.
  struct Readings final : TextStream {
    void restart() override { count = 0; }
    int count = 0;
  };
  class Counting final : public FrameVision {
   public:
    Expected<std::vector<FaceObservation>> faces(FaceTracks& tracks) override {
      if (!tracks.started) {
        tracks.started = true;
        tracks.faces = {FaceTrack{}};
      } else {
        tracks.faces.front().centreX += 1;
      }
      FaceObservation face;
      face.boundingBox = {0.01 * tracks.faces.front().centreX, 0.1, 0.2, 0.2};
      face.confidence = 1;
      return std::vector<FaceObservation>{face};
    }
    Expected<std::vector<TextObservation>> texts(float, TextStream& stream) override {
      const int count = ++dynamic_cast<Readings&>(stream).count;
      TextObservation line;
      line.boundingBox = {0.1, 0.1, 0.5, 0.1};
      line.candidates.push_back({"reading " + std::to_string(count), 1});
      return std::vector<TextObservation>{line};
    }
  };
};

// A stream of readings that keeps nothing, for engines without a memory.
struct NoTextMemory final : TextStream {
  void restart() override {}
};

// Each frame as "t: face x, text", for comparing runs.
inline std::vector<std::string> described(const std::vector<Frame>& frames) {
  std::vector<std::string> all;
  for (const Frame& frame : frames) {
    std::string line = std::to_string(frame.t) + ":";
    for (const Face& face : frame.faces) line += " face at " + std::to_string(face.x);
    line += frame.text ? (frame.text->empty() ? ", no text" : ", " + frame.text->front().s) : "";
    all.push_back(std::move(line));
  }
  return all;
}

}  // namespace trimbay::test
