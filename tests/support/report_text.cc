#include "support/report_text.h"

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

double topNumber(const std::string& report, const std::string& key) {
  std::smatch match;
  if (!std::regex_search(report, match, std::regex("\"" + key + R"re(":(-?[0-9.e+-]+))re"))) {
    return std::nan("");
  }
  return std::stod(match[1].str());
}

}  // namespace trimbay::test
