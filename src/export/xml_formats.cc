/*
 * Builds two XML timelines by appending text shot by shot, with free text passed through one
 * escaper. The FCPXML form gives times as fractions of a second, puts the source start into each
 * clip's start, and adds markers for cuts, speakers and captions. The xmeml form gives plain frame
 * counts from zero, leaves both start offsets to timecode elements, and uses neither speakers nor
 * captions. In both, a running position lays the shots end to end, so their order in the list is
 * their order on the timeline.
 */
#include "export/xml_formats.h"

#include <algorithm>

namespace trimbay {

namespace {

// Works one character at a time, so an ampersand it has just written is never escaped again.
// Quotes are covered because the results also go into attributes, and line breaks become spaces.
std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\n':
      case '\r':
        out += ' ';
        break;
      default:
        out += c;
    }
  }
  return out;
}

// `frames` at the rate, as FCPXML writes a time: a fraction of seconds.
std::string rationalSeconds(const FrameRate& rate, std::int64_t frames) {
  if (frames == 0) return "0s";
  // Staying in integers keeps times exact. At 25/1, 50 frames divide evenly and give "2s"; at
  // 30000/1001, one frame gives "1001/30000s" and 30 frames "30030/30000s", left unreduced.
  const std::int64_t numerator = frames * rate.denominator;
  if (numerator % rate.numerator == 0) return std::to_string(numerator / rate.numerator) + "s";
  return std::to_string(numerator) + "/" + std::to_string(rate.numerator) + "s";
}

// The last frame is inclusive, so a shot of frames 10 to 10 has length 1.
std::int64_t lengthOf(const Shot& shot) { return shot.lastFrame - shot.firstFrame + 1; }

// The shots' frames on the timeline, end to end.
std::int64_t totalFrames(const std::vector<Shot>& shots) {
  std::int64_t total = 0;
  for (const Shot& shot : shots) total += lengthOf(shot);
  return total;
}

// The time base is the rounded rate and the flag says it runs slow by 1000/1001: 30000/1001 is
// written as 30 with TRUE, plain 30 as 30 with FALSE.
std::string xmemlRate(const FrameRate& rate) {
  return "<rate><timebase>" + std::to_string(rate.timecodeBase()) + "</timebase><ntsc>" +
         (rate.denominator == 1001 ? "TRUE" : "FALSE") + "</ntsc></rate>";
}

}  // namespace

std::string shotsFcpxml(const XmlTimeline& t) {
  const FrameRate& rate = t.rate;
  const std::string tcFormat = rate.dropFrame ? "DF" : "NDF";
  // One past the last shot's final frame, or 0 with no shots. It stands as the asset's duration,
  // so it reaches as far as the shots do.
  const std::int64_t lastFrame = t.shots.empty() ? 0 : t.shots.back().lastFrame + 1;
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n"
      "<fcpxml version=\"1.9\">\n  <resources>\n    <format id=\"r1\" frameDuration=\"" +
      rationalSeconds(rate, 1) + "\" width=\"" + std::to_string(t.width) + "\" height=\"" +
      std::to_string(t.height) + "\"/>\n    <asset id=\"r2\" name=\"" + escaped(t.name) +
      "\" start=\"" + rationalSeconds(rate, t.timecodes.source) + "\" duration=\"" +
      rationalSeconds(rate, lastFrame) + "\" hasVideo=\"1\" format=\"r1\">\n";
  if (!t.url.empty()) {
    out += "      <media-rep kind=\"original-media\" src=\"" + escaped(t.url) + "\"/>\n";
  }
  out +=
      "    </asset>\n  </resources>\n  <library>\n    <event name=\"trimbay-vision\">\n"
      "      <project name=\"" +
      escaped(t.name) +
      "\">\n        <sequence format=\"r1\" "
      "tcStart=\"" +
      rationalSeconds(rate, t.timecodes.record) + "\" tcFormat=\"" + tcFormat + "\" duration=\"" +
      rationalSeconds(rate, totalFrames(t.shots)) + "\">\n          <spine>\n";
  // Two positions advance separately: the offset is where the clip sits on the timeline, the start
  // where it begins in the asset. With a record start of 90000, a source start of 0 and a first
  // shot of 50 frames, the second clip has offset 90050 and start 50.
  std::int64_t offset = t.timecodes.record;
  for (const Shot& shot : t.shots) {
    const std::int64_t start = t.timecodes.source + shot.firstFrame;
    out += "            <asset-clip ref=\"r2\" name=\"Shot " + std::to_string(shot.number) +
           "\" offset=\"" + rationalSeconds(rate, offset) + "\" start=\"" +
           rationalSeconds(rate, start) + "\" duration=\"" + rationalSeconds(rate, lengthOf(shot)) +
           "\" tcFormat=\"" + tcFormat + "\">\n";
    // Markers are in the asset's time: the clip's start and on.
    const auto marker = [&](std::int64_t at, const std::string& value) {
      out += "              <marker start=\"" + rationalSeconds(rate, at) + "\" duration=\"" +
             rationalSeconds(rate, 1) + "\" value=\"" + escaped(value) + "\"/>\n";
    };
    // The first shot begins the range rather than following a cut, so it gets no cut marker.
    if (shot.number > 1) marker(start, "Cut");
    for (const ShotSpeaker& speaker : t.speakers) {
      if (speaker.shot == shot.number && speaker.track) {
        marker(start, "Speaker: face track " + std::to_string(*speaker.track));
      }
    }
    for (const TextCue& cue : t.captions) {
      const std::int64_t at = frameAt(rate, cue.start);
      // Compared in the file's own frames, before the source start is added for the marker. A
      // caption is marked only in the shot where it starts, even if it runs past the next cut.
      if (at >= shot.firstFrame && at <= shot.lastFrame) {
        marker(t.timecodes.source + at, "Caption: " + cue.text);
      }
    }
    out += "            </asset-clip>\n";
    offset += lengthOf(shot);
  }
  out +=
      "          </spine>\n        </sequence>\n      </project>\n    </event>\n"
      "  </library>\n</fcpxml>\n";
  return out;
}

std::string shotsXmeml(const XmlTimeline& t) {
  const FrameRate& rate = t.rate;
  const std::string rateXml = xmemlRate(rate);
  const std::int64_t lastFrame = t.shots.empty() ? 0 : t.shots.back().lastFrame + 1;
  // Gives the same instant twice, as timecode text and as a frame count, so both must come from
  // the same frame.
  const auto timecode = [&](std::int64_t frame) {
    return "<timecode>" + rateXml + "<string>" + timecodeOf(rate, frame) + "</string><frame>" +
           std::to_string(frame) + "</frame><displayformat>" + (rate.dropFrame ? "DF" : "NDF") +
           "</displayformat></timecode>";
  };
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"4\">\n"
      "  <sequence id=\"sequence-1\">\n    <name>" +
      escaped(t.name) + "</name>\n    <duration>" + std::to_string(totalFrames(t.shots)) +
      "</duration>\n    " + rateXml + "\n    " + timecode(t.timecodes.record) +
      "\n    <media>\n      <video>\n        <track>\n";
  // Counts from zero, unlike the offset in the FCPXML form, because the record start is already
  // stated in the sequence's timecode.
  std::int64_t record = 0;
  for (const Shot& shot : t.shots) {
    out += "          <clipitem id=\"clipitem-" + std::to_string(shot.number) + "\">\n" +
           "            <name>Shot " + std::to_string(shot.number) + "</name>\n" +
           "            <duration>" + std::to_string(lastFrame) + "</duration>\n            " +
           rateXml + "\n            <start>" + std::to_string(record) + "</start>\n" +
           "            <end>" + std::to_string(record + lengthOf(shot)) + "</end>\n" +
           "            <in>" + std::to_string(shot.firstFrame) + "</in>\n" + "            <out>" +
           std::to_string(shot.lastFrame + 1) + "</out>\n";
    // The file is described in full once, in the first clip, and later clips refer to it by its
    // id. The test goes by shot number, so numbers have to be distinct, as shotsOf makes them.
    if (shot.number == t.shots.front().number) {
      out += "            <file id=\"file-1\">\n              <name>" + escaped(t.name) +
             "</name>\n              <pathurl>" + escaped(t.url) + "</pathurl>\n              " +
             rateXml + "\n              <duration>" + std::to_string(lastFrame) +
             "</duration>\n              " + timecode(t.timecodes.source) +
             "\n              <media><video><samplecharacteristics><width>" +
             std::to_string(t.width) + "</width><height>" + std::to_string(t.height) +
             "</height></samplecharacteristics></video></media>\n            </file>\n";
    } else {
      out += "            <file id=\"file-1\"/>\n";
    }
    out += "          </clipitem>\n";
    record += lengthOf(shot);
  }
  out += "        </track>\n      </video>\n    </media>\n  </sequence>\n</xmeml>\n";
  return out;
}

}  // namespace trimbay
