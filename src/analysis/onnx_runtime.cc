/*
 * Loads ONNX Runtime, opens models and runs them on float tensors. A runtime must be loaded first,
 * then a session opened from it, then run. Each C call's status goes through one check that turns
 * it into a failure and frees it. Sessions and output tensors hold a share of the runtime in their
 * deleters, so the environment is released only after the last handle that needs it.
 */
#include "analysis/onnx_runtime.h"

#include <dlfcn.h>

#include <algorithm>
#include <numeric>

namespace trimbay::onnx {

namespace {

constexpr std::uint32_t kApiVersion = 1;

}  // namespace

Expected<std::shared_ptr<Runtime>> Runtime::load(const std::string& libraryPath) {
  auto cannotLoad = [&](const std::string& why) {
    return Failure{"cannot load " + libraryPath + ": " + why};
  };
  // The library stays loaded until the process ends: unloading a runtime with
  // threads and static state is not worth the risk.
  void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // Read once and kept, because dlerror clears its message when called.
    const char* error = dlerror();
    return cannotLoad(error != nullptr ? error : "unknown error");
  }
  using GetApiBase = const OrtApiBase* (*)();
  auto getApiBase = reinterpret_cast<GetApiBase>(dlsym(library, "OrtGetApiBase"));
  if (getApiBase == nullptr) return cannotLoad("no OrtGetApiBase");
  const OrtApiBase* base = getApiBase();
  // GetApi returns null when the library does not offer the requested version.
  const OrtApi* api = base != nullptr ? base->GetApi(kApiVersion) : nullptr;
  if (api == nullptr) return cannotLoad("no version-1 API");

  // Owned before the environment is made, so a failure below still runs the destructor, which
  // accepts a null environment. The API pointer has to be set first because both the check and the
  // destructor call through it.
  std::shared_ptr<Runtime> runtime(new Runtime());
  runtime->api_ = api;
  runtime->version_ = base->GetVersionString();
  // Only fatal errors are logged: the tool's standard error carries its own
  // messages only.
  if (auto failure = runtime->check(
          api->CreateEnv(ORT_LOGGING_LEVEL_FATAL, "trimbay-vision", &runtime->environment_))) {
    return cannotLoad(failure->message);
  }
  return runtime;
}

Runtime::~Runtime() {
  if (environment_ != nullptr) api_->ReleaseEnv(environment_);
}

std::optional<Failure> Runtime::check(OrtStatus* status) const {
  if (status == nullptr) return std::nullopt;
  // The message belongs to the status, so it is copied before the status is released.
  Failure failure{api_->GetErrorMessage(status)};
  api_->ReleaseStatus(status);
  return failure;
}

// Takes ownership of the value. The data pointer leads into that value's memory and moves along
// with it, so spans handed out by values() must not outlive this object.
OutputTensor::OutputTensor(std::shared_ptr<Runtime> runtime, OrtValue* value,
                           std::vector<std::int64_t> shape, const float* data)
    : value_(value, Release{std::move(runtime)}), shape_(std::move(shape)), data_(data) {}

std::span<const float> OutputTensor::values() const {
  // The element count is the product of the dimensions: {2, 3, 4} gives 24, and an empty shape, a
  // scalar, gives 1. A negative product is treated as no elements.
  std::int64_t count = std::accumulate(shape_.begin(), shape_.end(), std::int64_t{1},
                                       [](std::int64_t a, std::int64_t b) { return a * b; });
  return {data_, static_cast<std::size_t>(std::max<std::int64_t>(count, 0))};
}

// Builds the session in steps: options, session, memory description, then tensor names. Each
// handle gets an owner as soon as it exists, so an early return on failure releases what was made
// before it.
Expected<Session> Session::open(std::shared_ptr<Runtime> runtime, const std::string& modelPath) {
  const OrtApi& api = runtime->api();
  auto cannotLoad = [&](const Failure& why) {
    return Failure{"cannot load model " + modelPath + ": " + why.message};
  };

  OrtSessionOptions* rawOptions = nullptr;
  if (auto failure = runtime->check(api.CreateSessionOptions(&rawOptions))) {
    return cannotLoad(*failure);
  }
  std::unique_ptr<OrtSessionOptions, void (*)(OrtSessionOptions*)> options(
      rawOptions, api.ReleaseSessionOptions);
  // Parallelism comes from running decoding beside the analysis, not from
  // threads inside a model.
  std::optional<Failure> failure = runtime->check(api.SetIntraOpNumThreads(options.get(), 1));
  // Each option is set only while no earlier one failed, so the first failure is the one reported.
  if (!failure) failure = runtime->check(api.SetInterOpNumThreads(options.get(), 1));
  if (!failure) {
    failure = runtime->check(api.SetSessionGraphOptimizationLevel(options.get(), ORT_ENABLE_ALL));
  }
  if (failure) return cannotLoad(*failure);

  Session session;
  session.runtime_ = runtime;
  OrtSession* rawSession = nullptr;
  if (auto failure = runtime->check(api.CreateSession(runtime->environment(), modelPath.c_str(),
                                                      options.get(), &rawSession))) {
    return cannotLoad(*failure);
  }
  // The deleter has its own share of the runtime, so the release function and the environment are
  // still there when the session goes.
  session.session_ = {rawSession, ReleaseSession{runtime}};

  // Describes ordinary CPU memory; run() uses it to tell the runtime where the caller's input data
  // lies.
  OrtMemoryInfo* memory = nullptr;
  if (auto failure =
          runtime->check(api.CreateCpuMemoryInfo(OrtArenaAllocator, OrtMemTypeDefault, &memory))) {
    return cannotLoad(*failure);
  }
  session.memory_ = {memory, ReleaseMemoryInfo{runtime}};

  OrtAllocator* allocator = nullptr;
  if (auto failure = runtime->check(api.GetAllocatorWithDefaultOptions(&allocator))) {
    return cannotLoad(*failure);
  }
  using CountFn = OrtStatus* (*)(const OrtSession*, std::size_t*);
  using NameFn = OrtStatus* (*)(const OrtSession*, std::size_t, OrtAllocator*, char**);
  // Inputs and outputs differ only in which pair of API functions lists them, so both go through
  // this helper. Names are added in index order, which is the order run() relies on.
  auto names = [&](CountFn count, NameFn name,
                   std::vector<std::string>& out) -> std::optional<Failure> {
    std::size_t n = 0;
    if (auto failure = runtime->check(count(rawSession, &n))) return failure;
    for (std::size_t i = 0; i < n; ++i) {
      char* text = nullptr;
      if (auto failure = runtime->check(name(rawSession, i, allocator, &text))) return failure;
      out.emplace_back(text);
      // The runtime allocated the name, so its allocator must free it once copied. The check is
      // called only to release the status; a failed free does not stop the load.
      runtime->check(api.AllocatorFree(allocator, text));
    }
    return std::nullopt;
  };
  if (auto failure =
          names(api.SessionGetInputCount, api.SessionGetInputName, session.inputNames_)) {
    return cannotLoad(*failure);
  }
  if (auto failure =
          names(api.SessionGetOutputCount, api.SessionGetOutputName, session.outputNames_)) {
    return cannotLoad(*failure);
  }
  return session;
}

Expected<Session> openModel(std::shared_ptr<Runtime> runtime, const std::string& modelPath,
                            std::size_t inputs, std::size_t outputs, const std::string& what) {
  Expected<Session> session = Session::open(std::move(runtime), modelPath);
  if (!session) return session.failure();
  // Compares only the number of tensors, not their names or shapes, so a different model with the
  // same counts passes.
  if (session->inputNames().size() != inputs || session->outputNames().size() != outputs) {
    return Failure{"cannot load model " + modelPath + ": not the " + what + " model"};
  }
  return session;
}

// Wraps the inputs, runs the model and gives each output an owner before reporting any failure.
// The inputs must match the model's in number and order, since they are paired with the stored
// names by position.
Expected<std::vector<OutputTensor>> Session::run(std::span<const InputTensor> inputs) {
  const OrtApi& api = runtime_->api();
  if (inputs.size() != inputNames_.size()) {
    return Failure{"expected " + std::to_string(inputNames_.size()) + " inputs"};
  }

  std::vector<std::unique_ptr<OrtValue, void (*)(OrtValue*)>> inputValues;
  std::vector<const OrtValue*> inputPointers;
  for (const InputTensor& input : inputs) {
    std::int64_t count = std::accumulate(input.shape.begin(), input.shape.end(), std::int64_t{1},
                                         [](std::int64_t a, std::int64_t b) { return a * b; });
    OrtValue* value = nullptr;
    // The runtime only reads its inputs.
    if (auto failure = runtime_->check(api.CreateTensorWithDataAsOrtValue(
            memory_.get(), const_cast<float*>(input.data),
            static_cast<std::size_t>(count) * sizeof(float), input.shape.data(), input.shape.size(),
            ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT, &value))) {
      return *failure;
    }
    // Owned at once, so if a later input fails the earlier tensors are still released.
    inputValues.emplace_back(value, api.ReleaseValue);
    inputPointers.push_back(value);
  }

  std::vector<const char*> inputNames, outputNames;
  // These pointers lead into the session's own strings, which do not change during the run.
  for (const std::string& name : inputNames_) inputNames.push_back(name.c_str());
  for (const std::string& name : outputNames_) outputNames.push_back(name.c_str());
  // Null entries ask the runtime to allocate the outputs itself.
  std::vector<OrtValue*> outputValues(outputNames_.size(), nullptr);
  std::optional<Failure> failure = runtime_->check(
      api.Run(session_.get(), nullptr, inputNames.data(), inputPointers.data(),
              inputPointers.size(), outputNames.data(), outputNames.size(), outputValues.data()));

  std::vector<OutputTensor> outputs;
  // Goes on after a failure, because each value the runtime did make still needs an owner to
  // release it. The checks on the failure skip further queries and keep the first message.
  for (OrtValue* value : outputValues) {
    if (value == nullptr) continue;
    std::vector<std::int64_t> shape;
    void* data = nullptr;
    OrtTensorTypeAndShapeInfo* info = nullptr;
    if (!failure) failure = runtime_->check(api.GetTensorTypeAndShape(value, &info));
    if (info != nullptr) {
      std::size_t dimensions = 0;
      if (!failure) failure = runtime_->check(api.GetDimensionsCount(info, &dimensions));
      shape.resize(dimensions);
      if (!failure) failure = runtime_->check(api.GetDimensions(info, shape.data(), dimensions));
      // Released even when reading the dimensions failed, since the info was created before that.
      api.ReleaseTensorTypeAndShapeInfo(info);
    }
    if (!failure) failure = runtime_->check(api.GetTensorMutableData(value, &data));
    // On failure the shape or data may be incomplete here; the object then serves only to release
    // the value, and the list is dropped below.
    outputs.emplace_back(runtime_, value, std::move(shape), static_cast<const float*>(data));
  }
  if (failure) return *failure;
  return outputs;
}

}  // namespace trimbay::onnx
