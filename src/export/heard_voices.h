// Where a voice is heard in a video's sound, for who speaks.
#pragma once

#include <optional>
#include <string>

#include "answers/voice_timeline.h"

namespace trimbay {

struct HeardVoices {
  std::optional<VoiceTimeline> timeline;  // nothing when no voice could be judged
  std::string why;                        // then why, in a sentence
  bool installFault = false;              // the model could not be loaded or run
};

// Where a voice is heard in `video`'s sound from `from` seconds to `to`, by
// the installed voice activity model.
HeardVoices voicesHeard(const std::string& video, double from, double to);

}  // namespace trimbay
