// The report's fields, listed once: for each record, its members with their
// names in the JSON document, in the order in which they are written (that
// order is part of the output contract). The writer and the reader work from
// these lists, and a test checks the published schema against them.
#pragma once

#include <optional>
#include <tuple>

#include "report/records.h"

namespace trimbay {

template <typename Record, typename Value>
struct ReportField {
  const char* name;
  Value Record::*member;
};

template <typename Record, typename Value>
constexpr ReportField<Record, Value> field(const char* name, Value Record::*member) {
  return {name, member};
}

// The fields of each record. A member that is a std::optional is left out of
// the document when it holds nothing, and is absent from the schema's
// required members.
template <typename Record>
struct ReportFields;

template <>
struct ReportFields<TextLine> {
  static constexpr auto kList =
      std::make_tuple(field("x", &TextLine::x), field("y", &TextLine::y), field("w", &TextLine::w),
                      field("h", &TextLine::h), field("s", &TextLine::s));
};

template <>
struct ReportFields<Face> {
  static constexpr auto kList = std::make_tuple(
      field("x", &Face::x), field("y", &Face::y), field("w", &Face::w), field("h", &Face::h),
      field("mouth", &Face::mouth), field("lip", &Face::lip), field("top", &Face::top),
      field("bottom", &Face::bottom), field("conf", &Face::conf));
};

template <>
struct ReportFields<Frame> {
  static constexpr auto kList = std::make_tuple(
      field("t", &Frame::t), field("faces", &Frame::faces), field("text", &Frame::text));
};

template <>
struct ReportFields<Report> {
  static constexpr auto kList =
      std::make_tuple(field("width", &Report::width), field("height", &Report::height),
                      field("fps", &Report::fps), field("duration", &Report::duration),
                      field("frames", &Report::frames), field("cuts", &Report::cuts));
};

// Whether `T` is a record with a list of fields.
template <typename T>
concept ReportRecord = requires {
  ReportFields<T>::kList;
};

// Calls `visit` with each field of `Record`, in order.
template <ReportRecord Record, typename Visit>
constexpr void forEachField(Visit&& visit) {
  std::apply([&](const auto&... fields) { (visit(fields), ...); }, ReportFields<Record>::kList);
}

template <typename T>
inline constexpr bool kIsOptional = false;
template <typename T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

}  // namespace trimbay
