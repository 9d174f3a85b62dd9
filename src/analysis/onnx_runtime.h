// ONNX Runtime through its C API: the library is loaded at run time from a
// known path, one environment serves the whole process, and every handle is
// owned. Failures come back as values carrying the runtime's own message.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/ort_api.h"
#include "video/failure.h"

namespace trimbay::onnx {

// The loaded library and the process's one environment.
class Runtime {
 public:
  static Expected<std::shared_ptr<Runtime>> load(const std::string& libraryPath);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  const OrtApi& api() const { return *api_; }
  OrtEnv* environment() const { return environment_; }
  const std::string& version() const { return version_; }

  // Nothing when `status` is success; else its message. Releases the status.
  std::optional<Failure> check(OrtStatus* status) const;

 private:
  Runtime() = default;
  const OrtApi* api_ = nullptr;
  OrtEnv* environment_ = nullptr;
  std::string version_;
};

// A float tensor the caller owns.
struct InputTensor {
  const float* data = nullptr;
  std::vector<std::int64_t> shape;
};

// A float tensor the runtime owns, alive as long as this object.
class OutputTensor {
 public:
  OutputTensor(std::shared_ptr<Runtime> runtime, OrtValue* value, std::vector<std::int64_t> shape,
               const float* data);
  OutputTensor(OutputTensor&&) noexcept = default;
  OutputTensor& operator=(OutputTensor&&) noexcept = default;

  const std::vector<std::int64_t>& shape() const { return shape_; }
  std::span<const float> values() const;

 private:
  struct Release {
    std::shared_ptr<Runtime> runtime;
    void operator()(OrtValue* value) const { runtime->api().ReleaseValue(value); }
  };
  std::unique_ptr<OrtValue, Release> value_;
  std::vector<std::int64_t> shape_;
  const float* data_;
};

// One loaded model. Runs on the calling thread with one intra-op thread.
class Session {
 public:
  static Expected<Session> open(std::shared_ptr<Runtime> runtime, const std::string& modelPath);

  const std::vector<std::string>& inputNames() const { return inputNames_; }
  const std::vector<std::string>& outputNames() const { return outputNames_; }

  // Runs the model on one tensor per input (in input order) and returns every
  // output, in output order.
  Expected<std::vector<OutputTensor>> run(std::span<const InputTensor> inputs);

 private:
  struct ReleaseSession {
    std::shared_ptr<Runtime> runtime;
    void operator()(OrtSession* session) const { runtime->api().ReleaseSession(session); }
  };
  struct ReleaseMemoryInfo {
    std::shared_ptr<Runtime> runtime;
    void operator()(OrtMemoryInfo* info) const { runtime->api().ReleaseMemoryInfo(info); }
  };

  Session() = default;
  std::shared_ptr<Runtime> runtime_;
  std::unique_ptr<OrtSession, ReleaseSession> session_;
  std::unique_ptr<OrtMemoryInfo, ReleaseMemoryInfo> memory_;
  std::vector<std::string> inputNames_;
  std::vector<std::string> outputNames_;
};

// Opens the model at `modelPath` and checks that it has the number of inputs and
// outputs of the `what` model the caller expects.
Expected<Session> openModel(std::shared_ptr<Runtime> runtime, const std::string& modelPath,
                            std::size_t inputs, std::size_t outputs, const std::string& what);

}  // namespace trimbay::onnx
