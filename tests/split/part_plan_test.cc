/*
 * Checks that a video analysed in parts gives the same report as one analysed in a single run,
 * using a made-up 95 s film and an engine that counts. Each test divides the range, scans every
 * part on its own and has planParts join the scans into a plan or refuse them. The first test goes
 * on to run the frame loop on each planned part and merge the reports; the others spoil the scans,
 * or send plans and scans through their text forms. Sources and engines are made anew for each
 * run, so a part knows only what its plan tells it.
 */
#include "split/part_plan.h"

#include <gtest/gtest.h>

#include <string>

#include "split/part_files.h"
#include "split/part_merge.h"
#include "support/counting_vision.h"
#include "support/fake_frames.h"

namespace trimbay {
namespace {

using test::FakeFrameSource;

using test::CountingVision;
using test::described;

RunParameters parameters() {
  RunParameters p;
  p.sampleFPS = 6;
  p.textEvery = 0.5;
  // Must equal the film's length, 95 * 25 frames at 25 fps, and the 95 given to rangeSpans and to
  // the reports; change them together.
  p.end = 95;
  return p;
}

// 95 s at 25 fps, flat pictures that jump between two grey levels: a cut at
// 10 s, one just after 30 s, one 0.2 s before 60 s (so that the jump at 60 s
// falls within its 0.25 s), and one at 80.32 s.
std::vector<DecodedFrame> film() {
  return test::flatFrames(95 * 25, 25, [](int i) -> std::uint8_t {
    int scene = 0;
    // Counts the cuts already passed, and the parity picks the grey. Frame 1495 has passed three,
    // so it is 200; frame 1500 has passed four, so it is 40 again.
    for (int cut : {250, 751, 1495, 1500, 2008}) scene += i >= cut;
    return scene % 2 ? 200 : 40;
  });
}

// The frames a source that starts decoding at `start` gives.
std::vector<DecodedFrame> from(double start) {
  std::vector<DecodedFrame> frames;
  for (DecodedFrame& frame : film()) {
    // The frames keep their times on the whole film's clock, so the scans of different parts can
    // be compared by time. Moving them out is harmless because film() builds a new list on each
    // call.
    if (frame.presentationTime >= start) frames.push_back(std::move(frame));
  }
  return frames;
}

std::vector<PartScan> scan(const RunParameters& p, const std::vector<RangePart>& parts) {
  std::vector<PartScan> scans;
  for (const RangePart& part : parts) {
    // Decoding starts at partDecodeStart rather than at the part itself, which gives the later
    // part the lead-in frames that planParts compares with the part before.
    FakeFrameSource source(from(partDecodeStart(p, part.firstSpan)));
    scans.push_back(scanPart(source, p, part));
  }
  return scans;
}

TEST(PartPlan, PartsGiveWhatTheWholeRunGives) {
  const RunParameters p = parameters();
  CountingVision wholeVision;
  FakeFrameSource wholeSource(film());
  Expected<LoopResult> whole = analyseFrames(wholeSource, p, wholeVision, 2);
  ASSERT_TRUE(whole);
  // Five jumps but four cuts: the one at 60 s is dropped for following 59.8 s too closely. The
  // two-part split falls exactly at 60 s, so its second part can leave that jump out only if the
  // plan carries the earlier cut over.
  EXPECT_EQ((std::vector<double>{10, 30.04, 59.8, 80.32}), whole->cuts);

  for (int count : {2, 3, 4}) {
    SCOPED_TRACE(count);
    Expected<PartPlan> plan = planParts(scan(p, divideRange(rangeSpans(95), count)), p);
    ASSERT_TRUE(plan) << plan.failure().message;
    ASSERT_EQ(static_cast<std::size_t>(count), plan->parts.size());
    std::vector<Report> reports;
    for (std::size_t k = 0; k < plan->parts.size(); ++k) {
      // The state goes through the command line's words.
      std::optional<RangePart> part = readPartWords(partWords(plan->parts[k]));
      ASSERT_TRUE(part);
      // A new engine for each part starts its counts at zero, so readings and face positions match
      // the whole run only if the part begins where that run's memory starts afresh or is led up
      // to it.
      CountingVision vision;
      const LoopStart start = loopStart(p, *part);
      // decodeFrom is dereferenced unchecked, so loopStart has to set it for every part, the first
      // included.
      FakeFrameSource source(from(*start.decodeFrom));
      Expected<LoopResult> result = analyseFrames(source, p, vision, 1, {}, start);
      ASSERT_TRUE(result);
      Report report;
      // Each part reports the full duration, not its own share; the merged report must still say
      // 95, so durations are not added up.
      report.duration = 95;
      report.frames = std::move(result->frames);
      report.cuts = std::move(result->cuts);
      reports.push_back(std::move(report));
    }
    // A part that is not what the plan expects, or a part missing, is named.
    std::vector<Report> spoiled = reports;
    // Adds a cut that the plan does not expect. Index 1 is "part 2" in the message, which counts
    // from one.
    spoiled[1].cuts.push_back(spoiled[1].frames.front().t);
    Expected<Report> refused = mergeParts(*plan, spoiled);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.failure().message.starts_with("part 2: ")) << refused.failure().message;
    spoiled = reports;
    spoiled.pop_back();
    EXPECT_FALSE(mergeParts(*plan, spoiled));

    // Comes after the spoiled merges because it moves the reports away, and those need copies of
    // them.
    Expected<Report> merged = mergeParts(*plan, std::move(reports));
    ASSERT_TRUE(merged) << merged.failure().message;
    EXPECT_EQ(whole->cuts, merged->cuts);
    EXPECT_EQ(described(whole->frames), described(merged->frames));
    EXPECT_EQ(95, merged->duration);
  }
  // The text memory starts afresh with the first reading from 30 s on.
  auto firstAfter30 = std::find_if(whole->frames.begin(), whole->frames.end(),
                                   [](const Frame& f) { return f.t >= 30 && f.text; });
  ASSERT_NE(whole->frames.end(), firstAfter30);
  EXPECT_EQ("reading 1", firstAfter30->text->front().s);
  // Three sampled frames back is the previous reading. Readings at 0, 0.6 and so on up to 29.4 s
  // make 50, so the cut at 10 s did not restart the count.
  EXPECT_EQ("reading 50", std::prev(firstAfter30, 3)->text->front().s);  // 0.6 s apart at 25 fps
}

TEST(PartPlan, ScansThatDoNotJoinAreRefused) {
  const RunParameters p = parameters();
  const std::vector<PartScan> good = scan(p, divideRange(rangeSpans(95), 2));
  struct Case {
    const char* name;
    std::function<void(std::vector<PartScan>&)> spoil;
    std::string message;
  };
  // The second scan starts at 59 s, so its frame i is at 59 + i / 25: index 24 is 59.96 s, the
  // last before the part, index 25 is 60 s and index 40 is 60.6 s.
  const Case cases[] = {
      {"one frame before the second part",
       [](std::vector<PartScan>& s) {
         while (s[1].frames[1].t < 60) s[1].frames.erase(s[1].frames.begin());
       },
       "too few frames before the part at 60.000000 s"},
      {"the frame before the part decoded differently",
       [](std::vector<PartScan>& s) { s[1].frames[24].difference += 1; },
       "the parts decode the frame at 59.960000 s differently"},
      {"a frame of the part decoded differently",
       [](std::vector<PartScan>& s) { s[1].frames[40].differs = true; },
       "the parts decode the frame at 60.600000 s differently"},
      {"a frame missing from the later part",
       [](std::vector<PartScan>& s) { s[1].frames.erase(s[1].frames.begin() + 30); },
       "the parts disagree on the frames near 59.920000 s"},
      {"a clock that goes back", [](std::vector<PartScan>& s) { s[0].frames[100].t = 1; },
       "the frame times go back at 1.000000 s"},
      {"a gap between the parts", [](std::vector<PartScan>& s) { s[1].part.firstSpan = 3; },
       "the parts do not follow each other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case spoils its own copy, so a refusal comes from that one change; the untouched scans
    // are shown to join after the loop.
    std::vector<PartScan> scans = good;
    c.spoil(scans);
    Expected<PartPlan> plan = planParts(scans, p);
    ASSERT_FALSE(plan);
    EXPECT_EQ(c.message, plan.failure().message);
  }
  EXPECT_TRUE(planParts(good, p));
  // The first pictures after a seek (a deinterlacer starting without the
  // field before) may differ: they only start the decoder.
  std::vector<PartScan> settling = good;
  // Indices 5 and 22 are 59.2 s and 59.88 s. A difference there is let pass, while the same change
  // at index 24 is refused above.
  settling[1].frames[5].difference += 1;
  settling[1].frames[22].difference += 1;
  EXPECT_TRUE(planParts(settling, p));
}

TEST(PartPlan, FilesReadBackExactly) {
  const RunParameters p = parameters();
  Expected<PartPlan> plan = planParts(scan(p, divideRange(rangeSpans(95), 3)), p);
  ASSERT_TRUE(plan);
  std::optional<PartPlan> read = readPlan(planText(*plan));
  ASSERT_TRUE(read);
  ASSERT_EQ(plan->parts.size(), read->parts.size());
  for (std::size_t k = 0; k < plan->parts.size(); ++k) {
    EXPECT_EQ(partWords(plan->parts[k]), partWords(read->parts[k]));
    EXPECT_EQ(plan->parts[k].nextSample, read->parts[k].nextSample);
    EXPECT_EQ(plan->expected[k].samples, read->expected[k].samples);
    EXPECT_EQ(plan->expected[k].texts, read->expected[k].texts);
    EXPECT_EQ(plan->expected[k].cuts, read->expected[k].cuts);
  }
  const std::vector<PartScan> scans = scan(p, divideRange(rangeSpans(95), 2));
  std::optional<PartScan> scanned = readScan(scanText(scans[1]));
  ASSERT_TRUE(scanned);
  ASSERT_EQ(scans[1].frames.size(), scanned->frames.size());
  for (std::size_t i = 0; i < scanned->frames.size(); ++i) {
    // Compared for exact equality, so the text form has to write enough digits to give back the
    // same double.
    EXPECT_EQ(scans[1].frames[i].t, scanned->frames[i].t);
    EXPECT_EQ(scans[1].frames[i].difference, scanned->frames[i].difference);
  }
  for (const char* junk : {"", "{}", "[1]", "{\"firstSpan\":0}"}) {
    EXPECT_FALSE(readScan(junk)) << junk;
    // readPlan may accept junk as a plan without parts; what it must not do is find a part in it.
    EXPECT_FALSE(readPlan(junk) && !readPlan(junk)->parts.empty()) << junk;
  }
  EXPECT_FALSE(readPartWords({"2", "1", "0", "0", "-"}));
  // A number followed by a letter is refused as a whole, not read as 0.5.
  EXPECT_FALSE(readPartWords({"0", "1", "0.5x", "0", "-"}));
}

}  // namespace
}  // namespace trimbay
