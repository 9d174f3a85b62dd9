// The sampled frames' faces and text, measured on threads of their own while
// the caller goes on decoding and looking for cuts.
//
// Faces are followed from one sampled frame to the next within a stretch (see
// SampleSchedule), so a stretch's frames are measured in order, by one lane,
// which takes the whole stretch; stretches go to lanes as they come. Text is
// read one frame at a time in frame order, by the one lane that owns the
// stream of readings (its memory of the last reading). With one worker, one thread measures each
// frame's faces, then its text, frame after frame. With more, text has a thread and faces the
// others, which also find the lines of text of frames the text lane has not
// reached yet (the part of reading that depends on no earlier reading). With
// kLocatingApartFrom workers or more, a lane of its own locates each frame's
// lines (the part that depends on earlier searches alone) ahead of the text
// lane, which then only reads them. The
// records come back in frame order, and where a stretch starts
// depends on the frame times alone: the report does not depend on the number
// of workers.
//
// The engine is asked for each frame on the lanes, so frames are taken in
// while the models are still loading. The frames held are few whatever the
// length of the clip: framesInFlight(workers) within kHeldBytes of pictures
// once the engine is ready, and while it loads as many more as kWaitingBytes
// allow. `submit` waits for room.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "analysis/sample_schedule.h"
#include "analysis/vision.h"
#include "base/failure.h"
#include "report/records.h"
#include "video/bounded_queue.h"
#include "video/frame_source.h"

namespace trimbay {

// Whether a text frame's lines are worth finding ahead of its reading: no
// (the picture did not move, so the reading keeps the last one), yes (it
// will most likely look over the whole picture), or ifWhole: where the last
// reading looked over the whole picture because most of it had changed, as
// it does again and again on a picture that moves everywhere.
enum class FindAhead { no, ifWhole, yes };

class AnalysisLanes {
 public:
  // Enough frames for every face lane to have one and the next waiting, and
  // never more than 24.
  static std::size_t framesInFlight(int workers);
  // The pictures those frames hold, at most: two 2160p frames whose text is
  // read (each holds the picture as stored, 12 MB) and the frames between.
  static constexpr std::size_t kHeldBytes = std::size_t{32} << 20;
  // Face lanes finding a frame's lines ahead of the text lane, at most: as
  // many as keep it fed where every reading looks over the whole picture.
  // Each holds the text detector's tensors, about 30 MB.
  static constexpr int kMostFindingAhead = 2;
  // From this many workers on, one lane locates each frame's lines (the
  // change gate, the searches) ahead of the lane that reads them, so that
  // the two halves of reading run at once.
  static constexpr int kLocatingApartFrom = 4;
  // The pictures held, at most, while the engine loads.
  static constexpr std::size_t kWaitingBytes = std::size_t{48} << 20;

  AnalysisLanes(Vision& vision, int workers);
  // Waits for the frames submitted.
  ~AnalysisLanes();
  AnalysisLanes(const AnalysisLanes&) = delete;
  AnalysisLanes& operator=(const AnalysisLanes&) = delete;

  // A sampled frame at time `t` of the range (its picture at the decode
  // size); a new stretch of faces starts with it when `due.detect`; its text
  // is read when `due.text`, forgetting earlier readings when `due.afresh`.
  // `ahead`: whether the frame's lines are worth finding ahead, on a face
  // lane, when the text lane is behind (see FindAhead). What is read does
  // not depend on it.
  void submit(double t, DecodedFrame frame, FrameDue due, FindAhead ahead = FindAhead::no);
  // Whether the engine could not be had for a frame: a fault of the
  // installation, after which nothing more is worth submitting.
  bool failed();
  // Every frame submitted, measured, in the order they were submitted; or
  // why the engine could not be had.
  Expected<std::vector<Frame>> finish();

 private:
  struct Slot;
  struct Stretch;
  void faceLane();
  void textLane();
  void locatingLane();
  // The frame's engine, asked for on first use; nothing when it cannot be had.
  FrameVision* visionOf(Slot& slot);
  // Reads the frame's text through `stream`, the calling lane's own, made on
  // first use; it starts again where the frame is due afresh.
  void readText(Slot& slot, FrameVision& vision, std::unique_ptr<TextStream>& stream);
  // Whether the frame's lines are worth finding ahead now.
  bool worthFindingAhead(const Slot& slot) const;
  // Whether a face lane may find a frame's lines ahead now; it then ends
  // by taking one from findingAhead_.
  bool startFindingAhead();
  // Ends the run with a fault of the installation.
  void fail(Failure failure);
  void done(Slot& slot);

  Vision& vision_;
  bool oneWorker_;
  std::size_t inFlight_;
  std::vector<std::shared_ptr<Slot>> slots_;
  BoundedQueue<std::shared_ptr<Stretch>> stretches_;
  std::shared_ptr<Stretch> openStretch_;
  bool locatingApart_;
  // Frames whose text is due, in order: to the locating lane when there is
  // one, and from it to the text lane; else to the text lane.
  BoundedQueue<std::shared_ptr<Slot>> texts_;
  BoundedQueue<std::shared_ptr<Slot>> located_;
  // The stream the locating lane makes and both lanes read through.
  std::unique_ptr<TextStream> sharedText_;
  std::vector<std::thread> threads_;
  bool finished_ = false;

  std::mutex mutex_;
  std::condition_variable room_;
  std::size_t held_ = 0;       // frames submitted and not yet measured
  std::size_t heldBytes_ = 0;  // their pictures
  std::optional<Failure> failure_;
  std::atomic<int> findingAhead_{0};
  // Whether the last reading looked over the whole picture because most of
  // it had changed, as the lane that owns the stream last saw it.
  std::atomic<bool> lookedWhole_{false};
};

// The number of workers: TRIMBAY_WORKERS when it is a whole number from 1 to
// kMostWorkers, else the number of cores the process may run on (at least 1,
// at most kMostWorkers).
constexpr int kMostWorkers = 256;
int analysisWorkers();

}  // namespace trimbay
