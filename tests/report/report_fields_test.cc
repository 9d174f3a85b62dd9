#include "report/report_fields.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace trimbay
