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

#include "base/failure.h"
#include "engine/runtime/onnx_handles.h"

namespace trimbay::onnx {

// Nothing when `status` is success; else its message. Takes the status.
std::optional<Failure> check(OrtStatus* status);

// The loaded library and the process's one environment.
class Runtime {
 public:
  static Expected<std::shared_ptr<Runtime>> load(const std::string& libraryPath);
  OrtEnv* environment() const { return environment_.get(); }

 private:
  Runtime() = default;
  EnvPtr environment_;
};

// An input tensor the caller owns: floats at `data`, or, where `wholeNumbers`
// is set instead, 64-bit integers there (a model's settings, such as a sample
// rate).
struct InputTensor {
  const float* data = nullptr;
  std::vector<std::int64_t> shape;
  const std::int64_t* wholeNumbers = nullptr;
};

// A float tensor the runtime owns, alive as long as this object.
class OutputTensor {
 public:
  OutputTensor(ValuePtr value, std::vector<std::int64_t> shape, const float* data)
      : value_(std::move(value)), shape_(std::move(shape)), data_(data) {}

  const std::vector<std::int64_t>& shape() const { return shape_; }
  std::span<const float> values() const;

 private:
  ValuePtr value_;
  std::vector<std::int64_t> shape_;
  const float* data_;
};

// One loaded model. Runs on the calling thread with one intra-op thread.
//
// A copy is the same loaded model, not a new one: copies share it, and run()
// may be called on any of them from several threads at once (ONNX Runtime
// allows concurrent Run calls on one session). What a caller keeps between
// calls (its input buffers) is its own.
class Session {
 public:
  // How a run's intermediate tensors are held. `planned`: ONNX Runtime keeps
  // one block laid out for all of them from the first run of each input size
  // on. `asNeeded`: each is taken from the arena when made and given back
  // when last used, which holds far less for a model with large feature maps
  // (the text detector: about 30 MB less at its largest input).
  enum class Memory { planned, asNeeded };

  // Opens the model at `modelPath` and checks that it has the number of
  // inputs and outputs of the `what` model the caller expects.
  static Expected<Session> open(std::shared_ptr<Runtime> runtime, const std::string& modelPath,
                                std::size_t inputs, std::size_t outputs, const std::string& what,
                                Memory memory = Memory::planned);

  // Runs the model on one tensor per input (in input order) and returns every
  // output, in output order.
  Expected<std::vector<OutputTensor>> run(std::span<const InputTensor> inputs) const;

 private:
  Session() = default;
  // The environment outlives its sessions.
  std::shared_ptr<Runtime> runtime_;
  std::shared_ptr<OrtSession> session_;
  std::shared_ptr<OrtMemoryInfo> memory_;
  std::vector<std::string> inputNames_;
  std::vector<std::string> outputNames_;
};

}  // namespace trimbay::onnx
