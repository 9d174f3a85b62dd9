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

double topNumber(const std::string& report, const std::string& key) {
  std::smatch match;
  if (!std::regex_search(report, match, std::regex("\"" + key + R"re(":(-?[0-9.e+-]+))re"))) {
    return std::nan("");
  }
  return std::stod(match[1].str());
}

}  // namespace trimbay::test
