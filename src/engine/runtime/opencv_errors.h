// OpenCV reports bad input by throwing cv::Exception. The engine's adapters
// call OpenCV through this, so the exception stops at them as a failure of
// that one call; nothing else is caught.
#pragma once

#include <opencv2/core.hpp>
#include <string>

#include "base/failure.h"

namespace trimbay {

// Runs `work`, which returns an Expected; a cv::Exception it throws becomes a
// failure carrying OpenCV's message.
template <typename Work>
auto catchingOpenCv(Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const cv::Exception& error) {
    return Failure{std::string("OpenCV: ") + error.what()};
  }
}

}  // namespace trimbay
