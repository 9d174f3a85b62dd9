#include "driver/analysis_lanes.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "analysis/face_step.h"
#include "analysis/text_step.h"

namespace trimbay {

namespace {
// Stretches and frames queued: never reached, since the frames held are
// bounded by their own count.
constexpr std::size_t kQueued = 1024;
}  // namespace

struct AnalysisLanes::Slot {
  Frame record;
  DecodedFrame frame;
  std::size_t bytes = 0;
  FrameDue due;
  FindAhead ahead = FindAhead::no;
  std::atomic<bool> textStarted{false};
  std::once_flag asked;
  std::unique_ptr<FrameVision> vision;
  // The lanes still to measure this frame; the last one lets the picture go.
  std::atomic<int> pending{0};
};

// The frames of one stretch of faces, in order, as they come.
struct AnalysisLanes::Stretch {
  BoundedQueue<std::shared_ptr<Slot>> frames{kQueued};
};

// 1 worker gives 4, raised to 6; 4 workers give 10; from 11 on the result stays at 24.
std::size_t AnalysisLanes::framesInFlight(int workers) {
  return std::clamp<std::size_t>(2 * static_cast<std::size_t>(std::max(workers, 1)) + 2, 6, 24);
}

AnalysisLanes::AnalysisLanes(Vision& vision, int workers)
    : vision_(vision),
      oneWorker_(workers <= 1),
      inFlight_(framesInFlight(workers)),
      stretches_(kQueued),
      locatingApart_(workers >= kLocatingApartFrom),
      texts_(kQueued),
      located_(kQueued) {
  const int faceLanes = oneWorker_ ? 1 : workers - (locatingApart_ ? 2 : 1);
  for (int lane = 0; lane < faceLanes; ++lane) threads_.emplace_back([this] { faceLane(); });
  if (locatingApart_) threads_.emplace_back([this] { locatingLane(); });
  if (!oneWorker_) threads_.emplace_back([this] { textLane(); });
}

AnalysisLanes::~AnalysisLanes() { static_cast<void>(finish()); }

void AnalysisLanes::submit(double t, DecodedFrame frame, FrameDue due, FindAhead ahead) {
  auto slot = std::make_shared<Slot>();
  slot->record.t = t;
  slot->bytes = frame.picture.heldBytes();
  slot->frame = std::move(frame);
  slot->due = due;
  slot->ahead = ahead;
  slot->pending = !oneWorker_ && due.text ? 2 : 1;
  {
    // While the models load, frames wait for them, up to a budget of memory;
    // after that, a few at a time, within a smaller budget: a frame whose
    // text is read holds the picture as stored, 12 MB at 2160p. One frame
    // is always taken, however large.
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] {
      if (held_ == 0) return true;
      if (!vision_.ready() && heldBytes_ + slot->bytes <= kWaitingBytes) return true;
      return held_ < inFlight_ && heldBytes_ + slot->bytes <= kHeldBytes;
    });
    ++held_;
    heldBytes_ += slot->bytes;
  }
  slots_.push_back(slot);
  if (due.detect || !openStretch_) {
    if (openStretch_) openStretch_->frames.close();
    openStretch_ = std::make_shared<Stretch>();
    stretches_.push(openStretch_);
  }
  if (!oneWorker_ && due.text) texts_.push(slot);
  openStretch_->frames.push(std::move(slot));
}

FrameVision* AnalysisLanes::visionOf(Slot& slot) {
  std::call_once(slot.asked, [&] {
    if (failed()) return;
    Expected<std::unique_ptr<FrameVision>> made =
        vision_.frame(slot.frame.picture, slot.frame.rotation, slot.frame.pixelAspect);
    if (made) {
      slot.vision = std::move(*made);
      return;
    }
    fail(made.failure());
  });
  return slot.vision.get();
}

void AnalysisLanes::readText(Slot& slot, FrameVision& vision, std::unique_ptr<TextStream>& stream) {
  if (!stream) {
    Expected<std::unique_ptr<TextStream>> made = vision_.textStream();
    if (!made) {
      fail(made.failure());
      return;
    }
    stream = std::move(*made);
  } else if (slot.due.afresh) {
    stream->restart();
  }
  if (slot.due.wholeText) stream->detectWholeNext();
  slot.record.text = readTextLines(vision, *stream);
  lookedWhole_.store(stream->lookedWhole(), std::memory_order_relaxed);
}

bool AnalysisLanes::worthFindingAhead(const Slot& slot) const {
  if (slot.textStarted.load()) return false;
  return slot.ahead == FindAhead::yes ||
         (slot.ahead == FindAhead::ifWhole && lookedWhole_.load(std::memory_order_relaxed));
}

bool AnalysisLanes::startFindingAhead() {
  if (findingAhead_.fetch_add(1, std::memory_order_relaxed) < kMostFindingAhead) return true;
  findingAhead_.fetch_sub(1, std::memory_order_relaxed);
  return false;
}

void AnalysisLanes::fail(Failure failure) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!failure_) failure_ = std::move(failure);
}

void AnalysisLanes::faceLane() {
  // With one worker this lane reads the text too, through a stream of its own.
  std::unique_ptr<TextStream> text;
  while (std::optional<std::shared_ptr<Stretch>> stretch = stretches_.pop()) {
    // Faces are followed from frame to frame within the stretch only.
    FaceTracks tracks;
    while (std::optional<std::shared_ptr<Slot>> slot = (*stretch)->frames.pop()) {
      Slot& frame = **slot;
      if (FrameVision* vision = visionOf(frame)) {
        frame.record.faces = measureFaces(frame.frame.picture, *vision, tracks);
        if (oneWorker_ && frame.due.text) {
          readText(frame, *vision, text);
        } else if (worthFindingAhead(frame) && startFindingAhead()) {
          // The text lane is behind: the lines of its next reading over the
          // whole picture are found here.
          findTextLines(*vision);
          findingAhead_.fetch_sub(1, std::memory_order_relaxed);
        }
      }
      done(frame);
    }
  }
}

void AnalysisLanes::textLane() {
  // Text is read in the order of the video because this lane alone reads it,
  // through the stream it owns, or, with a locating lane, through the stream
  // that lane made, the frames coming from it in the same order.
  std::unique_ptr<TextStream> text;
  BoundedQueue<std::shared_ptr<Slot>>& frames = locatingApart_ ? located_ : texts_;
  while (std::optional<std::shared_ptr<Slot>> slot = frames.pop()) {
    Slot& frame = **slot;
    frame.textStarted = true;
    if (FrameVision* vision = visionOf(frame)) {
      if (!locatingApart_) {
        readText(frame, *vision, text);
      } else if (sharedText_) {
        if (frame.due.afresh) sharedText_->restartReading();
        frame.record.text = readTextLines(*vision, *sharedText_);
      }
    }
    done(frame);
  }
}

void AnalysisLanes::locatingLane() {
  while (std::optional<std::shared_ptr<Slot>> slot = texts_.pop()) {
    Slot& frame = **slot;
    frame.textStarted = true;
    if (FrameVision* vision = visionOf(frame)) {
      if (!sharedText_) {
        Expected<std::unique_ptr<TextStream>> made = vision_.textStream();
        if (made) {
          sharedText_ = std::move(*made);
        } else {
          fail(made.failure());
        }
      } else if (frame.due.afresh) {
        sharedText_->restartLocating();
      }
      if (sharedText_) {
        if (frame.due.wholeText) sharedText_->detectWholeNext();
        locateTextLines(*vision, *sharedText_);
        lookedWhole_.store(sharedText_->lookedWhole(), std::memory_order_relaxed);
      }
    }
    // The reading lane takes the frame after this lane is done with it, and
    // so sees the stream as this lane left it.
    located_.push(std::move(*slot));
  }
  located_.close();
}

void AnalysisLanes::done(Slot& slot) {
  // fetch_sub gives the value before the subtraction: of two lanes, the first sees 2 and leaves,
  // the second sees 1 and cleans up.
  if (slot.pending.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  slot.vision.reset();
  slot.frame = DecodedFrame();
  std::lock_guard<std::mutex> lock(mutex_);
  --held_;
  heldBytes_ -= slot.bytes;
  room_.notify_all();
}

bool AnalysisLanes::failed() {
  std::lock_guard<std::mutex> lock(mutex_);
  return failure_.has_value();
}

Expected<std::vector<Frame>> AnalysisLanes::finish() {
  // The destructor calls this again after an explicit call, and a thread cannot be joined twice.
  if (!finished_) {
    finished_ = true;
    if (openStretch_) openStretch_->frames.close();
    stretches_.close();
    texts_.close();
    for (std::thread& thread : threads_) thread.join();
  }
  // Read without the lock because the lanes have been joined.
  if (failure_) return *failure_;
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
  // The fallback of 2 means one face lane and one text lane.
  if (sched_getaffinity(0, sizeof(cores), &cores) != 0) return 2;
  return std::clamp(CPU_COUNT(&cores), 1, kMostWorkers);
}

}  // namespace trimbay
