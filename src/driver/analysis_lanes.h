// The sampled frames' faces and text, measured on threads of their own while
// the caller goes on decoding and looking for cuts.
//
// With one worker, one thread measures each frame's faces, then its text,
// frame after frame. With more, text has a thread and faces the others: the
// faces of several frames are measured at once, beside the text of an earlier
// one. Either way the text of the frames is read one frame at a time in frame
// order, as the engine's memory of the last reading asks; faces depend on
// nothing but their frame; and the records come back in frame order: the
// report does not depend on the number of workers.
//
// At most framesInFlight(workers) frames are held; `submit` waits for room,
// so the pictures held stay few whatever the length of the clip.
#pragma once

#include <cstddef>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

#include "analysis/sample_schedule.h"
#include "analysis/vision.h"
#include "report/records.h"
#include "video/bounded_queue.h"
#include "video/picture.h"

namespace trimbay {

class AnalysisLanes {
 public:
  // Enough frames for every face lane to have one and the next waiting, and
  // never more than 24 (a 2160p frame whose text is read holds the stored
  // picture, 12 MB).
  static std::size_t framesInFlight(int workers);

  explicit AnalysisLanes(int workers);
  // Waits for the frames submitted.
  ~AnalysisLanes();
  AnalysisLanes(const AnalysisLanes&) = delete;
  AnalysisLanes& operator=(const AnalysisLanes&) = delete;

  // A sampled frame at time `t` of the range; its text is read when
  // `due.text`, forgetting earlier readings when `due.afresh`.
  void submit(double t, Picture picture, std::unique_ptr<FrameVision> vision, FrameDue due);
  // Every frame submitted, measured, in the order they were submitted.
  std::vector<Frame> finish();

 private:
  struct Slot;
  void faceLane();
  void textLane();
  void done(Slot& slot);

  std::vector<std::shared_ptr<Slot>> slots_;
  std::size_t inFlight_;
  BoundedQueue<std::shared_ptr<Slot>> faces_;
  BoundedQueue<std::shared_ptr<Slot>> texts_;
  std::counting_semaphore<> room_;
  std::vector<std::thread> threads_;
  bool oneWorker_;
  bool finished_ = false;
};

// The number of workers: TRIMBAY_WORKERS when it is a whole number from 1 to
// kMostWorkers, else the number of cores the process may run on (at least 1,
// at most kMostWorkers).
constexpr int kMostWorkers = 256;
int analysisWorkers();

}  // namespace trimbay
