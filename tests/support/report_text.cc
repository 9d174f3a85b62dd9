#include "support/report_text.h"

#include <algorithm>
#include <cmath>
#include <regex>

namespace trimbay::test {

namespace {

std::vector<double> numbersAfter(const std::string& text, const std::regex& pattern) {
  std::vector<double> values;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    values.push_back(std::stod((*it)[1].str()));
  }
  return values;
}

}  // namespace

std::vector<double> sampledTimes(const std::string& report) {
  return numbersAfter(report, std::regex(R"re(\{"t":(-?[0-9.e+-]+))re"));
}

std::vector<double> textTimes(const std::string& report) {
  return numbersAfter(report, std::regex(R"re(\{"t":(-?[0-9.e+-]+),"faces":\[[^\]]*\],"text")re"));
}

std::vector<double> cutTimes(const std::string& report) {
  std::smatch match;
  if (!std::regex_search(report, match, std::regex(R"re("cuts":\[([^\]]*)\])re"))) return {};
  return numbersAfter(match[1].str(), std::regex(R"re((-?[0-9.e+-]+))re"));
}

std::vector<FaceText> firstFrameFaces(const std::string& report) {
  std::smatch frame;
  if (!std::regex_search(report, frame, std::regex(R"re(\{"t":[^,]*,"faces":\[([^\]]*)\])re"))) {
    return {};
  }
  const std::string number = R"re((-?[0-9.e+-]+))re";
  const std::regex face("\\{\"x\":" + number + ",\"y\":" + number + ",\"w\":" + number +
                        ",\"h\":" + number + ",\"mouth\":" + number + ",\"lip\":" + number +
                        ",\"top\":" + number + ",\"bottom\":" + number + ",\"conf\":" + number +
                        "\\}");
  std::vector<FaceText> faces;
  const std::string list = frame[1].str();
  for (auto it = std::sregex_iterator(list.begin(), list.end(), face); it != std::sregex_iterator();
       ++it) {
    auto v = [&](int i) { return std::stod((*it)[i].str()); };
    faces.push_back({v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8), v(9)});
  }
  return faces;
}

std::vector<LineText> firstFrameText(const std::string& report) {
  std::smatch frame;
  if (!std::regex_search(report, frame, std::regex(R"re("text":\[(.*?)\]\})re"))) {
    return {};
  }
  const std::string number = R"re((-?[0-9.e+-]+))re";
  const std::regex line("\\{\"x\":" + number + ",\"y\":" + number + ",\"w\":" + number +
                        ",\"h\":" + number + R"re(,"s":"((?:[^"\\]|\\.)*)"\})re");
  std::vector<LineText> lines;
  const std::string list = frame[1].str();
  for (auto it = std::sregex_iterator(list.begin(), list.end(), line); it != std::sregex_iterator();
       ++it) {
    std::string escaped = (*it)[5].str(), text;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
      if (escaped[i] == '\\' && i + 1 < escaped.size()) ++i;
      text += escaped[i];
    }
    auto v = [&](int i) { return std::stod((*it)[i].str()); };
    lines.push_back({v(1), v(2), v(3), v(4), text});
  }
  return lines;
}

std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

double topNumber(const std::string& report, const std::string& key) {
  std::smatch match;
  if (!std::regex_search(report, match, std::regex("\"" + key + R"re(":(-?[0-9.e+-]+))re"))) {
    return std::nan("");
  }
  return std::stod(match[1].str());
}

}  // namespace trimbay::test
