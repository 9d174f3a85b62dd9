#include "analysis/text_step.h"

namespace trimbay {

std::vector<TextLine> readTextLines(FrameHandler& handler) {
  TextRequest request;
  request.recognitionLevel = RecognitionLevel::fast;
  request.usesLanguageCorrection = false;
  request.minimumTextHeight = 0.012f;
  request.candidateCount = 1;
  handler.perform(request);
  // Filtering and cutting of the lines arrive with the text engine; until then
  // no engine reports a line.
  return {};
}

}  // namespace trimbay
