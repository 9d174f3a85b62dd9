#include "driver/progress_line.h"

#include <charconv>
#include <cmath>

namespace trimbay {

namespace {

// Fixed-point text, the same under every locale.
std::string fixed(double value, int decimals) {
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

}  // namespace

std::string progressText(double analysed, double range, double wallSeconds) {
  std::string text = fixed(analysed, 1) + " s";
  if (std::isfinite(range)) text += " of " + fixed(range, 1) + " s";
  text += " analysed";
  // The first second holds the models' loading, and the first half second of
  // video says nothing of the speed: no speed and no time left before both.
  if (wallSeconds >= 1 && analysed >= kLeastForSpeed) {
    const double speed = analysed / wallSeconds;
    text += ", " + fixed(speed, 1) + "x real time";
    if (std::isfinite(range)) {
      text += ", " + fixed(std::max(0.0, range - analysed) / speed, 0) + " s left";
    }
  }
  return text;
}

ProgressLine::ProgressLine(Output& output, bool terminal, double rangeSeconds,
                           std::function<double()> clock)
    : output_(output),
      terminal_(terminal),
      range_(rangeSeconds),
      clock_(std::move(clock)),
      started_(clock_()),
      lastShown_(started_) {}

void ProgressLine::update(double analysed) {
  const double now = clock_();
  const double every = terminal_ ? kTerminalEvery : kPlainEvery;
  if (now - lastShown_ < every) return;
  lastShown_ = now;
  const std::string text = progressText(analysed, range_, now - started_);
  if (terminal_) {
    // Back to the line's start, the text, then clear what a longer text left.
    output_.writeMessage("\r" + text + "\x1b[K");
    drawn_ = true;
  } else {
    output_.writeMessage("trimbay-vision: " + text + "\n");
  }
}

void ProgressLine::erase() {
  if (!drawn_) return;
  output_.writeMessage("\r\x1b[K");
  drawn_ = false;
}

}  // namespace trimbay
