// Reading the lines of text of a picture, for one thread, in the order of the
// video: the text models are shared, while the memory of the last reading,
// the recogniser's buffers and Tesseract's handles are the reader's own.
//
// A reading goes one way: find the lines; take the ones remembered as they
// were from memory; cut the others out; recognise them; read the Latin ones
// a second time (or take that second reading from memory); put its marks on
// them; remember the reading.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "analysis/vision.h"
#include "base/failure.h"
#include "engine/text/change_gate.h"
#include "engine/text/diacritics.h"
#include "engine/text/latin_reader.h"
#include "engine/text/line_memory.h"
#include "engine/text/text_detector.h"
#include "engine/text/text_recognizer.h"
#include "engine/text/word_lists.h"

namespace trimbay {

// The frame's picture at a finer scale than the one the reader is given, for
// reading small letters: `largest` is how many times larger it can be made (1
// when there is no finer picture), and `at(scale, region)` makes the part
// `region` (pixels of the given picture) `scale` times as large, turned and
// stretched like the given one.
struct FinerPicture {
  double largest = 1;
  std::function<Expected<cv::Mat>(double scale, const cv::Rect& region)> at;
};

// The lines of a picture, found as TextDetector::detect finds them, perhaps
// ahead of time on another thread.
using LineFinder = std::function<Expected<std::vector<DetectedLine>>()>;

class TextReader {
 public:
  // A finer picture is made only when it is at least this much larger.
  static constexpr double kFinerAtLeast = 1.25;
  // The lower third is searched on a picture this much finer at most, when
  // the file's is at least kFinerSearchAtLeast times the given one, with the
  // detector looking at it at most kFinerSearchLongest wide.
  static constexpr double kFinerSearch = 1.5;
  static constexpr double kFinerSearchAtLeast = 1.5;
  static constexpr int kFinerSearchLongest = 1280;
  // How far, in line heights, a line found there reaches past each end.
  static constexpr double kFinerReach = 0.25;
  // Where the picture changed, lines are looked for again this many pixels
  // around the change (ChangeGate); where the parts to look at cover this
  // share of the picture, the whole of it is looked at, in one call.
  static constexpr int kRegionMargin = 32;
  static constexpr double kWholeShare = 0.6;

  TextReader(TextDetector detector, TextRecognizer recognizer, LatinReader latin, WordLists words)
      : detector_(std::move(detector)),
        recognizer_(std::move(recognizer)),
        latin_(std::move(latin)),
        words_(std::move(words)) {}

  // Where a picture's lines are: the first half of a reading, which depends
  // on earlier searches only, never on what was read. `grey` is the picture
  // in grey; `unchanged` when no block of it changed since the last picture
  // searched, whose lines `lines` then are.
  struct Located {
    cv::Mat grey;
    bool unchanged = false;
    std::vector<DetectedLine> lines;
  };

  // The lines of text of an RGB picture at least `minimumHeight` of its
  // height high, in reading order, each with one candidate. A line that is
  // where it was at the last call, with its letters as they were, is not read
  // again: the calls are meant to come in the order of the video. A reading
  // that fails forgets every earlier one.
  //
  // Lines are found on `rgb`. Lines less than the recogniser's height high
  // are read from `finer`, when there is one, made up to that height: the
  // letters of a small caption are then read from the file's own pixels.
  // What is found and where stays as on `rgb`; only the strings gain.
  //
  // `find`, when given, gives the lines the reader's own detector would find
  // on `rgb`; it is asked only when the picture has changed since the last
  // reading.
  Expected<std::vector<TextObservation>> read(const cv::Mat& rgb, float minimumHeight,
                                              const FinerPicture& finer = {},
                                              const LineFinder& find = {});
  // read() in its two halves, which may run on two threads at once, each
  // called in the order of the video: locate() finds where the lines are,
  // readLocated() reads what locate() found on the same picture. A picture's
  // reading is the same whether its lines were located just before or many
  // pictures ahead. A failure to locate forgets every earlier search, and
  // the reading of it forgets every earlier reading; a failure to read
  // forgets the readings only.
  Expected<Located> locate(const cv::Mat& rgb, float minimumHeight, const FinerPicture& finer = {},
                           const LineFinder& find = {});
  Expected<std::vector<TextObservation>> readLocated(const cv::Mat& rgb, const FinerPicture& finer,
                                                     const Expected<Located>& located);
  // Forgets every earlier reading and search.
  void forget() {
    forgetSearches();
    forgetReadings();
  }
  // The halves of forget(): locate()'s memory, and readLocated()'s.
  void forgetSearches();
  void forgetReadings();
  // The next reading looks for lines over the whole picture, whatever the
  // change gate says: on a fixed clock, so that what the gate passed over is
  // found within it.
  void detectWholeNext() {
    wholeNext_ = true;
    lowerWholeNext_ = true;
  }

  // Whether the last search looked over the whole picture because most of
  // it had changed (not on the clock, not for a new line); false where it
  // looked at parts or found nothing changed. Of locate()'s half.
  bool lookedWhole() const { return lookedWhole_; }

  // What the reader has done so far, for measuring: each half counts its
  // own, and counts() adds them up (call it while neither runs).
  struct Counts {
    int readings = 0;
    int detections = 0;      // readings on which the detector ran on the whole picture
    int partDetections = 0;  // readings on which it ran on the changed parts only
    int finerSearches = 0;   // parts of the lower third searched on a finer picture
    int recognitions = 0;    // lines recognised
    int secondReadings = 0;  // lines read by Tesseract
    // Milliseconds of the calling thread's time in each part of reading.
    double detectMillis = 0;     // looking for lines, whole or in bands
    double finerMillis = 0;      // the lower third's finer search
    double recogniseMillis = 0;  // recognising the lines not remembered
    double totalMillis = 0;
  };
  Counts counts() const;

 private:
  struct Source;
  struct Detected;
  // Lines too small to be found on `rgb` (a caption 16 pixels high at 720p is
  // 8 at the decode size): the lower third of the frame, where captions,
  // names and tickers are, is searched again on a finer picture, and its
  // lines join `found` as withFinerLines has it, in `rgb`'s pixels.
  // The search is made again only when the lower third of `grey` (the
  // picture in grey) has changed since the last one.
  Expected<void> addLowerLines(const cv::Mat& rgb, const cv::Mat& grey, double minimumHeight,
                               const FinerPicture& finer, std::vector<DetectedLine>& found);
  // The lines of `region` of `rgb`, found on the finer picture, in `rgb`'s
  // pixels; `inPart` when the region is a part of the lower third.
  Expected<std::vector<DetectedLine>> searchLower(const cv::Mat& rgb, const cv::Rect& region,
                                                  double minimumHeight, const FinerPicture& finer,
                                                  bool inPart);
  // The lines of `rgb` (`grey` in grey): found again where the picture
  // changed since the last search (ChangeGate), over the whole picture when
  // most of it changed or a whole search is due, kept from the last search
  // elsewhere. `find`, when given, stands for a whole search.
  Expected<std::vector<DetectedLine>> findLines(const cv::Mat& rgb, const cv::Mat& grey,
                                                double minimumHeight, const LineFinder& find);
  Expected<Located> locateLines(const cv::Mat& rgb, float minimumHeight, const FinerPicture& finer,
                                const LineFinder& find);
  Expected<std::vector<TextObservation>> readLines(const cv::Mat& rgb, const FinerPicture& finer,
                                                   const Located& located);
  // Where the unread lines are cut from: `rgb`, or a finer picture of the
  // part of it that holds them.
  Source sourceFor(const cv::Mat& rgb, const std::vector<Detected>& unread,
                   const FinerPicture& finer) const;
  // Cuts each unread line out of `source`: its upright box, or, for a turned
  // line, the line cut along its own axes and turned level.
  Expected<void> cutOut(const Source& source, std::vector<Detected>& unread) const;
  // Recognises the unread lines, in one batch.
  Expected<std::vector<DecodedLine>> recognise(const std::vector<Detected>& unread);
  // A part of a line just recognised (the line cut at wide gaps): where it
  // is, its reading, and for Latin script the second reading and the marks
  // it gives, for the line and for the words both read alike.
  struct ReadPart {
    cv::Rect2d box;
    DecodedLine part;
    std::string second;
    MarkedReadings marked;
  };
  Expected<std::vector<ReadPart>> readParts(const cv::Mat& rgb, const Source& source,
                                            const Detected& line, const DecodedLine& read);
  // The observations of one line's parts, those in Latin script spelt as
  // their language's words, into `reading`. `besides` holds the marks of
  // every line read with it, which tell the language of a line without
  // marks of its own (the first row of a caption of two).
  Expected<void> addLine(const cv::Mat& rgb, const Detected& line, std::vector<ReadPart> parts,
                         const std::string& besides, LineMemory::Reading& reading);
  // The second reading of a Latin part of a line, from memory or Tesseract.
  Expected<std::string> secondReading(const cv::Mat& rgb, const Source& source,
                                      const Detected& line, const cv::Rect2d& part,
                                      const std::string& first);

  TextDetector detector_;
  TextRecognizer recognizer_;
  LatinReader latin_;
  // The words a Latin line's accents are checked against (spelledAsWords).
  WordLists words_;
  LineMemory memory_;
  ChangeGate gate_;
  // The lines of the last search, whole or in parts.
  std::optional<std::vector<DetectedLine>> lastFound_;
  bool wholeNext_ = false;
  bool lookedWhole_ = false;
  ChangeGate lowerGate_;  // the lower third's
  bool lowerWholeNext_ = false;
  // What the finer searches of the lower third found, in the given
  // picture's pixels.
  struct LowerThird {
    std::vector<DetectedLine> lines;
  };
  std::optional<LowerThird> lastLower_;
  // The last picture searched, in grey, and the lines found on it.
  struct LastSearch {
    cv::Mat grey;
    std::vector<DetectedLine> lines;
  };
  std::optional<LastSearch> lastSearch_;
  Counts locating_;  // locate()'s counts
  Counts counts_;    // readLocated()'s
};

}  // namespace trimbay
