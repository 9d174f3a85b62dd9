// Inputs that try to make the tool reach further than the one file it was
// given, or that claim absurd sizes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/report_text.h"
#include "support/tool_runner.h"

namespace trimbay {
namespace {

using test::clip;
using test::runTool;

// A TCP listener on a free loopback port that records whether anybody called.
class Listener {
 public:
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd_, 4);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { close(fd_); }
  int port() const { return port_; }
  bool called() const {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST(HostileInput, PlaylistsAndListsOpenNothingElse) {
  Listener listener;
  ASSERT_GT(listener.port(), 0);
  const std::string playlist = clip("refs.m3u8");
  {
    std::ofstream out(playlist);
    out << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n"
        << "#EXTINF:1.0,\nhttp://127.0.0.1:" << listener.port() << "/segment.ts\n"
        << "#EXTINF:1.0,\nfile:" << clip("segment.ts") << "\n"
        << "#EXTINF:1.0,\nsegment.ts\n#EXT-X-ENDLIST\n";
  }
  // Were any of these followed, the segment's pictures would make a report.
  for (const std::string& input : {playlist, clip("list.ffconcat")}) {
    SCOPED_TRACE(input);
    test::ToolRun run = runTool({"faces", input});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ("no video track in " + input + "\n", run.err);
  }
  EXPECT_FALSE(listener.called());

  // The segment itself is an ordinary transport stream; its broadcast clock is
  // counted from its start.
  test::ToolRun segment = runTool({"faces", clip("segment.ts")});
  EXPECT_EQ(0, segment.status) << segment.err;
  std::vector<double> times = test::sampledTimes(segment.out);
  ASSERT_EQ(5u, times.size());
  EXPECT_EQ(0, times.front());
}

TEST(HostileInput, AbsurdNumbersEndCleanly) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const std::string range = "--end must be after --start\n";
  const Case cases[] = {
      {{"faces", clip("grey25.mp4"), "--start", "1e308"}, 1, range},
      {{"faces", clip("grey25.mp4"), "--end", "-1e308"}, 1, range},
      {{"faces", clip("grey25.mp4"), "--start", "-1e308", "--end", "1e308"}, 0, ""},
      {{"faces", clip("grey25.mp4"), "--width", "inf"}, 0, ""},
      {{"faces", clip("grey25.mp4"), "--fps", "1e-300", "--text-every", "1e308"}, 0, ""},
      // A header claiming a 100000 × 100000 picture is not believed.
      {{"faces", clip("huge.y4m")}, 1, "no video track in " + clip("huge.y4m") + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    test::ToolRun run = runTool(c.args);
    EXPECT_EQ(c.status, run.status);
    EXPECT_EQ(c.err, run.err);
    if (c.status == 1) {
      EXPECT_EQ("", run.out);
    }
  }
}

}  // namespace
}  // namespace trimbay
