/*
 * Gives each picture out of take() either as it came, through `passing_`, or by way of `filter_`,
 * and replaces the filter when a picture's needs differ from `needs_`. put() finds the needs and
 * stores or sends the picture; take() also does the changeover, since only there is the old filter
 * seen to run empty. `passing_` and `waiting_` hold one picture each, so take() has to be called
 * until it gives null before the next put() or end().
 */
#include "video/display_stage.h"

namespace trimbay {

namespace {
constexpr const char* kCannotSetUp = "cannot set up the picture filter";

// A fresh frame holding `picture`'s reference.
Expected<av::FramePtr> holding(AVFrame& picture) {
  av::FramePtr held(av_frame_alloc());
  if (!held) return Failure{kCannotSetUp};
  av_frame_move_ref(held.get(), &picture);
  return held;
}
}  // namespace

DisplayStage::DisplayStage(AVRational timeBase, AVFieldOrder fieldOrder, int width, int height)
    : timeBase_(timeBase),
      interlacedStream_(fieldOrder != AV_FIELD_UNKNOWN && fieldOrder != AV_FIELD_PROGRESSIVE),
      width_(width),
      height_(height) {}

Expected<void> DisplayStage::put(AVFrame& picture) {
  seenInterlaced_ = seenInterlaced_ || picture.interlaced_frame || interlacedStream_;
  const DisplayNeeds wanted = displayNeeds(picture, seenInterlaced_, width_, height_);
  // Until a first picture has been looked at, `needs_` describes nothing, so `checked_` forces a
  // setup even when the two happen to be equal.
  if (checked_ && wanted == needs_) return pass(picture);
  if (filter_) {
    // The pictures in the filter come out first.
    Expected<av::FramePtr> held = holding(picture);
    if (!held) return held.failure();
    waiting_ = std::move(*held);
    // Stored already here because take() sets up the next filter from `needs_` once the old one is
    // empty.
    needs_ = wanted;
    flushing_ = true;
    return filter_->send(nullptr);
  }
  if (Expected<void> started = startFor(picture, wanted); !started) return started;
  return pass(picture);
}

Expected<void> DisplayStage::end() {
  ended_ = true;
  // A filter already flushing has had its null picture and is not sent a second one.
  if (!filter_ || flushing_) return {};
  flushing_ = true;
  return filter_->send(nullptr);
}

Expected<AVFrame*> DisplayStage::take() {
  if (havePassing_) {
    havePassing_ = false;
    lastFiltered_ = false;
    return passing_.get();
  }
  // A second turn happens after a changeover: the old filter is dropped, the waiting picture goes
  // into the new one, and that one is asked at once.
  while (filter_) {
    if (!filtered_) filtered_.reset(av_frame_alloc());
    if (!filtered_) return Failure{kCannotSetUp};
    Expected<bool> got = filter_->receive(filtered_.get());
    if (!got) return got.failure();
    if (*got) {
      lastFiltered_ = true;
      return filtered_.get();
    }
    // An empty answer without a flush only means that the filter wants more input, so it is kept.
    if (!flushing_) break;
    // The filter is empty.
    filter_.reset();
    flushing_ = false;
    if (!waiting_) break;
    // The waiting picture goes on as it needs.
    av::FramePtr next = std::move(waiting_);
    if (Expected<void> started = startFor(*next, needs_); !started) return started.failure();
    if (Expected<void> passed = pass(*next); !passed) return passed.failure();
    // `havePassing_` is set, so this call returns from its first branch.
    if (havePassing_) return take();
  }
  return static_cast<AVFrame*>(nullptr);
}

void DisplayStage::restart() {
  filter_.reset();
  if (passing_) av_frame_unref(passing_.get());
  havePassing_ = false;
  waiting_.reset();
  checked_ = false;
  flushing_ = false;
  ended_ = false;
  seenInterlaced_ = false;
}

Expected<void> DisplayStage::startFor(const AVFrame& picture, const DisplayNeeds& wanted) {
  checked_ = true;
  needs_ = wanted;
  // `filter_` stays empty here, which is what makes pass() hand pictures on unfiltered.
  if (!wanted.filters) return {};
  Expected<DisplayFilter> made = DisplayFilter::make(picture, timeBase_, *wanted.filters);
  if (!made) return made.failure();
  filter_.emplace(std::move(*made));
  return {};
}

Expected<void> DisplayStage::pass(AVFrame& picture) {
  if (!filter_) {
    if (!passing_) passing_.reset(av_frame_alloc());
    if (!passing_) return Failure{kCannotSetUp};
    av_frame_move_ref(passing_.get(), &picture);
    havePassing_ = true;
    return {};
  }
  Expected<void> sent = filter_->send(&picture);
  // The reference is dropped whether or not the filter accepted the picture, as put() promises to
  // take it.
  av_frame_unref(&picture);
  return sent;
}

}  // namespace trimbay
