#include "report/report_fields.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/report_encoding.h"
#include "report/report_reader.h"

namespace trimbay {
namespace {

using Schema = nlohmann::ordered_json;

// The JSON type the schema gives a member of type `T`.
template <typename T>
std::string schemaType() {
  if constexpr (kIsOptional<T>) {
    return schemaType<typename T::value_type>();
  } else if constexpr (std::is_same_v<T, double>) {
    return "number";
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return "integer";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "string";
  } else {
    return "array";
  }
}

// The schema's object for `Record` lists the same members, in the same order,
// of the same types, requires those that are always written, and allows no
// others.
template <ReportRecord Record>
void expectSchemaOf(const Schema& object) {
  std::vector<std::string> names;
  std::vector<std::string> required;
  forEachField<Record>([&](const auto& field) {
    using Value = std::remove_cvref_t<decltype(Record{}.*field.member)>;
    names.push_back(field.name);
    if (!kIsOptional<Value>) required.push_back(field.name);
    EXPECT_EQ(schemaType<Value>(), object["properties"][field.name].value("type", ""))
        << field.name;
  });
  std::vector<std::string> listed;
  for (const auto& [name, property] : object["properties"].items()) listed.push_back(name);
  EXPECT_EQ(names, listed);
  EXPECT_EQ(required, object["required"].get<std::vector<std::string>>());
  EXPECT_EQ(false, object["additionalProperties"]);
}

TEST(ReportFields, TheSchemaListsTheFieldsTheWriterAndReaderUse) {
  std::ifstream file(std::string(TRIMBAY_SOURCE_DIR) + "/docs/report.schema.json");
  const Schema schema = Schema::parse(file);
  expectSchemaOf<Report>(schema);
  expectSchemaOf<Frame>(schema["$defs"]["frame"]);
  expectSchemaOf<Face>(schema["$defs"]["face"]);
  expectSchemaOf<TextLine>(schema["$defs"]["textLine"]);
}

TEST(ReportFields, AReportReadsBackAsItWasWritten) {
  Report report;
  report.width = 1920;
  report.height = 1080;
  report.fps = 29.969999313354492;
  report.duration = 12.5;
  Frame withText;
  withText.t = 0.5;
  withText.faces.push_back({0.1, 0.2, 0.3, 0.4, 0.5, 0.06, 0, 1, 0.9});
  withText.text = std::vector<TextLine>{{0.1, 0.8, 0.5, 0.05, "Grüße \"a\""}};
  Frame noText;
  noText.t = 0.667;
  Frame emptyText;
  emptyText.t = 1;
  emptyText.text.emplace();
  report.frames = {withText, noText, emptyText};
  report.cuts = {0.333, 10};

  Expected<std::string> written = encodeReport(report);
  ASSERT_TRUE(written);
  EXPECT_EQ(
      "{\"width\":1920,\"height\":1080,\"fps\":29.969999313354492,\"duration\":12.5,\"frames\":["
      "{\"t\":0.5,\"faces\":[{\"x\":0.1,\"y\":0.2,\"w\":0.3,\"h\":0.4,\"mouth\":0.5,\"lip\":0.06,"
      "\"top\":0,\"bottom\":1,\"conf\":0.9}],\"text\":[{\"x\":0.1,\"y\":0.8,\"w\":0.5,\"h\":0.05,"
      "\"s\":\"Grüße \\\"a\\\"\"}]},{\"t\":0.667,\"faces\":[]},{\"t\":1,\"faces\":[],\"text\":[]}],"
      "\"cuts\":[0.333,10]}",
      *written);
  std::optional<Report> read = readReport(*written);
  ASSERT_TRUE(read);
  Expected<std::string> again = encodeReport(*read);
  ASSERT_TRUE(again);
  EXPECT_EQ(*written, *again);

  // A member missing or of the wrong kind, anywhere, is no report; one the
  // report does not define is passed over.
  for (const char* spoiled : {"\"lip\":0.06,", "\"width\":1920,", "\"t\":0.667,"}) {
    std::string text = *written;
    text.erase(text.find(spoiled), std::string(spoiled).size());
    EXPECT_FALSE(readReport(text)) << spoiled;
  }
  std::string wrongKind = *written;
  wrongKind.replace(wrongKind.find("1920"), 4, "19.5");
  EXPECT_FALSE(readReport(wrongKind));
  std::string extra = *written;
  extra.insert(1, "\"more\":[1],");
  EXPECT_TRUE(readReport(extra));
}

}  // namespace
}  // namespace trimbay
