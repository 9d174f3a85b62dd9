/*
 * Turns JSON text into a Report through overloads of `read`, chosen by the type of the member
 * being filled; the nesting of the records drives the recursion. A false at one level makes the
 * levels above it false too, and the half-filled report is dropped. For a file, the bytes are
 * gathered first, then parsed, read into records and checked, each stage with its own failure
 * message.
 */
#include "report/report_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "report/report_check.h"
#include "report/report_fields.h"

namespace trimbay {

namespace {

using nlohmann::json;

// Each reader answers false when `value` is not of its kind.
bool read(const json& value, double& out) {
  if (!value.is_number()) return false;
  out = value.get<double>();
  return true;
}

bool read(const json& value, std::int64_t& out) {
  // A number written with a fraction is refused even when whole: 1920 reads, 1920.0 does not.
  if (!value.is_number_integer()) return false;
  out = value.get<std::int64_t>();
  return true;
}

bool read(const json& value, std::string& out) {
  if (!value.is_string()) return false;
  out = value.get<std::string>();
  return true;
}

// Declared ahead because the vector reader calls it for elements that are records, while its
// definition calls the vector reader for members such as `frames`.
template <ReportRecord Record>
bool read(const json& value, Record& record);

template <typename T>
bool read(const json& value, std::vector<T>& out) {
  if (!value.is_array()) return false;
  for (const json& element : value) {
    T item{};
    if (!read(element, item)) return false;
    out.push_back(std::move(item));
  }
  return true;
}

// Every member the record lists, of its kind; an optional one may be absent
// (absent and empty are different). Members the report does not define are
// ignored.
template <ReportRecord Record>
bool read(const json& value, Record& record) {
  if (!value.is_object()) return false;
  bool whole = true;
  forEachField<Record>([&](const auto& field) {
    // forEachField cannot be stopped early, so the fields after a failure are skipped here;
    // otherwise a later good member would set `whole` back to true.
    if (!whole) return;
    auto& out = record.*field.member;
    const auto found = value.find(field.name);
    if constexpr (kIsOptional<std::remove_cvref_t<decltype(out)>>) {
      if (found == value.end()) return;
      // Filled before reading, so that an empty array leaves an optional that is present and
      // empty. A JSON null counts as found and fails the read, since it is no array.
      out.emplace();
      whole = read(*found, *out);
    } else {
      whole = found != value.end() && read(*found, out);
    }
  });
  return whole;
}

}  // namespace

// Stops short of checkReport, so the values may be out of range or out of order.
std::optional<Report> readReport(std::string_view text) {
  const json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
  Report report;
  if (document.is_discarded() || !read(document, report)) return std::nullopt;
  return report;
}

namespace {

// A file descriptor, closed when it goes.
class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ > 0) ::close(fd_);  // never standard input
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The bytes of the file at `path`, standard input for "-".
Expected<std::string> fileBytes(const std::string& path) {
  const bool standardInput = path == "-";
  const OpenFile file(standardInput ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.fd() < 0) {
    if (errno == ENOENT) return Failure{"no such file: " + path};
    return Failure{"cannot read " + path + ": " + std::strerror(errno)};
  }
  struct stat status {};
  // A folder can be opened for reading, so it is caught here to get its own message.
  if (::fstat(file.fd(), &status) == 0 && S_ISDIR(status.st_mode)) {
    return Failure{"not a file: " + path};
  }
  std::string bytes;
  char chunk[1 << 16];
  while (true) {
    // A read may return fewer bytes than asked for, so only 0 marks the end; one interrupted by a
    // signal is tried again.
    const ssize_t got = ::read(file.fd(), chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failure{"cannot read " + path + ": " + std::strerror(errno)};
    }
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  return bytes;
}

}  // namespace

Expected<Report> checkedReport(std::string_view text, const std::string& name) {
  const json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return Failure{"not a report: " + name + ": not JSON"};
  Report report;
  if (!read(document, report)) {
    return Failure{"not a report: " + name + ": a member is missing or of the wrong kind"};
  }
  if (Expected<void> checked = checkReport(report); !checked) {
    return Failure{"not a report: " + name + ": " + checked.failure().message};
  }
  return report;
}

Expected<Report> readReportFile(const std::string& path) {
  Expected<std::string> bytes = fileBytes(path);
  if (!bytes) return bytes.failure();
  return checkedReport(*bytes, path);
}

}  // namespace trimbay
