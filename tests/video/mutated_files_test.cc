// Two hundred damaged copies of real clips: whatever the damage, the tool ends
// with a report and status 0, or with one message line and status 1. Never a
// signal, a hang or a partial write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "support/report_text.h"
#include "support/tool_runner.h"

namespace trimbay {
namespace {

using Bytes = std::vector<char>;

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes mutate(const Bytes& original, const Bytes& other, std::mt19937& random) {
  Bytes bytes = original;
  auto below = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n == 0 ? 0 : n - 1)(random);
  };
  switch (random() % 4) {
    case 0: {  // flip a few bytes anywhere
      const std::size_t flips = 1 + below(20);
      for (std::size_t i = 0; i < flips; ++i)
        bytes[below(bytes.size())] ^= static_cast<char>(1 + below(255));
      break;
    }
    case 1:  // cut short
      bytes.resize(below(bytes.size()));
      break;
    case 2: {  // the other file's head on this file's body
      const std::size_t head = below(std::min(other.size(), std::size_t{4096}));
      std::copy(other.begin(), other.begin() + static_cast<long>(std::min(head, bytes.size())),
                bytes.begin());
      break;
    }
    default: {  // a run of bytes copied over another place, as a bad splice would
      const std::size_t length = 1 + below(2048);
      const std::size_t from = below(bytes.size());
      const std::size_t to = below(bytes.size());
      for (std::size_t i = 0; i < length && from + i < bytes.size() && to + i < bytes.size(); ++i) {
        bytes[to + i] = bytes[from + i];
      }
      break;
    }
  }
  return bytes;
}

// The copies are dealt out to a few shards, so that CTest runs them side by
// side; each copy's damage depends on its number alone.
constexpr int kShards = 4;

class MutatedFiles : public testing::TestWithParam<int> {};

TEST_P(MutatedFiles, EveryRunEndsWithAReportOrOneMessage) {
  const Bytes mp4 = readFile(test::clip("face-smile.mp4"));
  const Bytes ts = readFile(test::clip("segment.ts"));
  ASSERT_FALSE(mp4.empty());
  ASSERT_FALSE(ts.empty());
  const std::filesystem::path folder = std::filesystem::path(TRIMBAY_CLIP_DIR) / "mutated";
  std::filesystem::create_directories(folder);

  // The sanitizer pass of the test command runs fewer copies to stay quick.
  const char* count = std::getenv("TRIMBAY_MUTATED_COPIES");
  const int copies = count != nullptr ? std::atoi(count) : 200;
  int reports = 0, messages = 0;
  for (int i = GetParam(); i < copies; i += kShards) {
    std::mt19937 random(20261216 + static_cast<unsigned>(i));
    const bool useMp4 = i % 2 == 0;
    const Bytes bytes = mutate(useMp4 ? mp4 : ts, useMp4 ? ts : mp4, random);
    const std::string path =
        (folder / ("copy" + std::to_string(i) + (useMp4 ? ".mp4" : ".ts"))).string();
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    SCOPED_TRACE(path);
    test::ToolRun run = test::runProgram(TRIMBAY_TOOL_PATH, {"faces", path}, "", 30);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(0, run.signal);
    if (run.status == 0) {
      ++reports;
      EXPECT_EQ("", run.err);
      EXPECT_TRUE(test::isReport(run.out)) << run.out;
    } else {
      ++messages;
      EXPECT_EQ(1, run.status);
      EXPECT_EQ("", run.out);
      ASSERT_FALSE(run.err.empty());
      EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
      EXPECT_EQ('\n', run.err.back());
    }
    std::filesystem::remove(path);
  }
  // Both ways out are exercised.
  const int dealt = copies / kShards;
  EXPECT_GT(reports, dealt / 10);
  EXPECT_GT(messages, dealt / 10);
}

INSTANTIATE_TEST_SUITE_P(Shards, MutatedFiles, testing::Range(0, kShards));

}  // namespace
}  // namespace trimbay
