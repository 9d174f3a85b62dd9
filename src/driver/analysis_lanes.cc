#include "driver/analysis_lanes.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "analysis/face_step.h"
#include "analysis/text_step.h"

namespace trimbay {

struct AnalysisLanes::Slot {
  Frame record;
  Picture picture;
  std::unique_ptr<FrameVision> vision;
  FrameDue due;
  // The lanes still to measure this frame; the last one lets the picture go.
  std::atomic<int> pending{0};
};

std::size_t AnalysisLanes::framesInFlight(int workers) {
  return std::clamp<std::size_t>(2 * static_cast<std::size_t>(std::max(workers, 1)) + 2, 6, 24);
}

AnalysisLanes::AnalysisLanes(int workers)
    : inFlight_(framesInFlight(workers)),
      faces_(inFlight_),
      texts_(inFlight_),
      room_(static_cast<std::ptrdiff_t>(inFlight_)),
      oneWorker_(workers <= 1) {
  const int faceLanes = oneWorker_ ? 1 : workers - 1;
  for (int lane = 0; lane < faceLanes; ++lane) threads_.emplace_back([this] { faceLane(); });
  if (!oneWorker_) threads_.emplace_back([this] { textLane(); });
}

AnalysisLanes::~AnalysisLanes() { finish(); }

void AnalysisLanes::submit(double t, Picture picture, std::unique_ptr<FrameVision> vision,
                           FrameDue due) {
  room_.acquire();
  auto slot = std::make_shared<Slot>();
  slot->record.t = t;
  slot->picture = std::move(picture);
  slot->vision = std::move(vision);
  slot->due = due;
  slot->pending = !oneWorker_ && due.text ? 2 : 1;
  slots_.push_back(slot);
  if (!oneWorker_ && due.text) texts_.push(slot);
  faces_.push(std::move(slot));
}

void AnalysisLanes::faceLane() {
  while (std::optional<std::shared_ptr<Slot>> slot = faces_.pop()) {
    Slot& frame = **slot;
    frame.record.faces = measureFaces(frame.picture, *frame.vision);
    if (oneWorker_ && frame.due.text) {
      frame.record.text = readTextLines(*frame.vision, frame.due.afresh);
    }
    done(frame);
  }
}

void AnalysisLanes::textLane() {
  while (std::optional<std::shared_ptr<Slot>> slot = texts_.pop()) {
    Slot& frame = **slot;
    frame.record.text = readTextLines(*frame.vision, frame.due.afresh);
    done(frame);
  }
}

void AnalysisLanes::done(Slot& slot) {
  if (slot.pending.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  slot.vision.reset();
  slot.picture = Picture();
  room_.release();
}

std::vector<Frame> AnalysisLanes::finish() {
  if (!finished_) {
    finished_ = true;
    faces_.close();
    texts_.close();
    for (std::thread& thread : threads_) thread.join();
  }
  std::vector<Frame> frames;
  frames.reserve(slots_.size());
  for (const std::shared_ptr<Slot>& slot : slots_) frames.push_back(std::move(slot->record));
  slots_.clear();
  return frames;
}

int analysisWorkers() {
  if (const char* value = std::getenv("TRIMBAY_WORKERS")) {
    int workers = 0;
    const char* end = value + std::strlen(value);
    const auto [at, error] = std::from_chars(value, end, workers);
    if (error == std::errc() && at == end && workers >= 1 && workers <= kMostWorkers) {
      return workers;
    }
  }
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof(cores), &cores) != 0) return 2;
  return std::clamp(CPU_COUNT(&cores), 1, kMostWorkers);
}

}  // namespace trimbay
