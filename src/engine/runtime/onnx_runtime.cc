/*
 * Loads ONNX Runtime with dlopen, opens models and runs them on buffers the caller owns.
 * Runtime::load() has to come first: it sets the function table that api(), check() and the handle
 * releasers go through, and it registers the arena that sessions draw from. Session::open() then
 * configures and verifies one model, and Session::run() wraps inputs, runs it and hands the
 * outputs over as owning objects. Statuses go through check(), which turns an error into a Failure
 * and releases it.
 */
#include "engine/runtime/onnx_runtime.h"

#include <dlfcn.h>

#include <algorithm>
#include <numeric>

namespace trimbay::onnx {

namespace {

// Version 8 (ONNX Runtime 1.8) brought the shared arena's settings.
constexpr std::uint32_t kApiVersion = 8;
// Null until Runtime::load() has found the table; api() dereferences it without a test.
const OrtApi* loadedApi = nullptr;

// Multiplies the dimensions, starting from 1: {1, 3, 224, 224} gives 150528, a scalar's empty
// shape gives 1, and a zero dimension gives 0. The 64-bit start value keeps the product in 64
// bits.
std::int64_t elementCount(const std::vector<std::int64_t>& shape) {
  return std::accumulate(shape.begin(), shape.end(), std::int64_t{1},
                         [](std::int64_t a, std::int64_t b) { return a * b; });
}

// The names of a session's inputs or outputs.
template <typename Count, typename Name>
std::optional<Failure> readNames(const OrtSession* session, Count count, Name name,
                                 std::vector<std::string>& names) {
  OrtAllocator* allocator = nullptr;
  if (auto failure = check(api().GetAllocatorWithDefaultOptions(&allocator))) return failure;
  std::size_t n = 0;
  if (auto failure = check(count(session, &n))) return failure;
  for (std::size_t i = 0; i < n; ++i) {
    char* text = nullptr;
    if (auto failure = check(name(session, i, allocator, &text))) return failure;
    // The string comes from the allocator, so it is copied here before being given back below.
    names.emplace_back(text);
    // The result is dropped, but passing through check() still releases an error status.
    check(api().AllocatorFree(allocator, text));
  }
  return std::nullopt;
}

// One arena for the tensors of every model, growing by what a run asks for.
// Each session's own arena would grow by powers of two and keep the excess:
// about 25 MB more at 1080p, 40 MB at 2160p.
std::optional<Failure> shareOneArena(OrtEnv& environment) {
  OrtMemoryInfo* rawMemory = nullptr;
  if (auto failure =
          check(api().CreateCpuMemoryInfo(OrtArenaAllocator, OrtMemTypeDefault, &rawMemory))) {
    return failure;
  }
  const MemoryInfoPtr memory(rawMemory);
  constexpr std::size_t kSameAsRequested = 1;
  const char* const keys[] = {"arena_extend_strategy"};
  const std::size_t values[] = {kSameAsRequested};
  OrtArenaCfg* rawArena = nullptr;
  if (auto failure = check(api().CreateArenaCfgV2(keys, values, 1, &rawArena))) return failure;
  const ArenaCfgPtr arena(rawArena);
  // Registering only offers the arena to the environment's sessions; each one takes it up through
  // the "session.use_env_allocators" entry set in Session::open().
  return check(api().CreateAndRegisterAllocator(&environment, memory.get(), arena.get()));
}

}  // namespace

const OrtApi& api() { return *loadedApi; }

std::optional<Failure> check(OrtStatus* status) {
  if (status == nullptr) return std::nullopt;
  const StatusPtr owned(status);
  // The message text belongs to the status, so the Failure has to be built before `owned` releases
  // it on return.
  return Failure{api().GetErrorMessage(owned.get())};
}

Expected<std::shared_ptr<Runtime>> Runtime::load(const std::string& libraryPath) {
  auto cannotLoad = [&](const std::string& why) {
    return Failure{"cannot load " + libraryPath + ": " + why};
  };
  // The library stays loaded until the process ends: unloading a runtime with
  // threads and static state is not worth the risk.
  void* library = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = dlerror();
    return cannotLoad(error != nullptr ? error : "unknown error");
  }
  using GetApiBase = const OrtApiBase* (*)();
  auto getApiBase = reinterpret_cast<GetApiBase>(dlsym(library, "OrtGetApiBase"));
  if (getApiBase == nullptr) return cannotLoad("no OrtGetApiBase");
  const OrtApiBase* base = getApiBase();
  // GetApi returns null when the library is too old to know the requested version.
  const OrtApi* table = base != nullptr ? base->GetApi(kApiVersion) : nullptr;
  if (table == nullptr) return cannotLoad("no version-" + std::to_string(kApiVersion) + " API");
  // Has to be set before the first check() or api() call below, since both reach the table through
  // it.
  loadedApi = table;

  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<Runtime> runtime(new Runtime());
  OrtEnv* environment = nullptr;
  // Only fatal errors are logged: the tool's standard error carries its own
  // messages only.
  if (auto failure =
          check(api().CreateEnv(ORT_LOGGING_LEVEL_FATAL, "trimbay-vision", &environment))) {
    return cannotLoad(failure->message);
  }
  // Owned before the arena is set up, so a failure there releases the environment along with
  // `runtime`.
  runtime->environment_.reset(environment);
  if (auto failure = shareOneArena(*environment)) return cannotLoad(failure->message);
  return runtime;
}

std::span<const float> OutputTensor::values() const {
  // A negative product is raised to 0 first; cast directly to size_t it would become a huge
  // length.
  return {data_, static_cast<std::size_t>(std::max<std::int64_t>(elementCount(shape_), 0))};
}

Expected<Session> Session::open(std::shared_ptr<Runtime> runtime, const std::string& modelPath,
                                std::size_t inputs, std::size_t outputs, const std::string& what,
                                Memory held) {
  auto cannotLoad = [&](const std::string& why) {
    return Failure{"cannot load model " + modelPath + ": " + why};
  };

  OrtSessionOptions* rawOptions = nullptr;
  if (auto failure = check(api().CreateSessionOptions(&rawOptions))) {
    return cannotLoad(failure->message);
  }
  const SessionOptionsPtr options(rawOptions);
  // Parallelism comes from running decoding beside the analysis, not from
  // threads inside a model.
  std::optional<Failure> failure = check(api().SetIntraOpNumThreads(options.get(), 1));
  if (!failure) failure = check(api().SetInterOpNumThreads(options.get(), 1));
  if (!failure) {
    failure = check(api().SetSessionGraphOptimizationLevel(options.get(), ORT_ENABLE_ALL));
  }
  if (!failure && held == Memory::asNeeded) failure = check(api().DisableMemPattern(options.get()));
  // Every model takes its tensors from the environment's one arena.
  if (!failure) {
    failure = check(api().AddSessionConfigEntry(options.get(), "session.use_env_allocators", "1"));
  }
  if (failure) return cannotLoad(failure->message);

  Session session;
  OrtSession* rawSession = nullptr;
  if (auto failure = check(api().CreateSession(runtime->environment(), modelPath.c_str(),
                                               options.get(), &rawSession))) {
    return cannotLoad(failure->message);
  }
  // A shared_ptr's type does not carry its deleter, so the releaser is passed along here. Copies
  // of the Session then share one handle, released with the last of them.
  session.session_.reset(rawSession, SessionReleaser{});
  // Moved only now, after CreateSession has used the environment. Members are destroyed in reverse
  // order of declaration, so session_ goes before runtime_.
  session.runtime_ = std::move(runtime);

  OrtMemoryInfo* memory = nullptr;
  if (auto failure =
          check(api().CreateCpuMemoryInfo(OrtArenaAllocator, OrtMemTypeDefault, &memory))) {
    return cannotLoad(failure->message);
  }
  session.memory_.reset(memory, MemoryInfoReleaser{});

  if (auto failure = readNames(rawSession, api().SessionGetInputCount, api().SessionGetInputName,
                               session.inputNames_)) {
    return cannotLoad(failure->message);
  }
  if (auto failure = readNames(rawSession, api().SessionGetOutputCount, api().SessionGetOutputName,
                               session.outputNames_)) {
    return cannotLoad(failure->message);
  }
  // Only the counts are compared, not names or shapes: a model with two outputs opened with
  // `outputs` 1 is refused here.
  if (session.inputNames_.size() != inputs || session.outputNames_.size() != outputs) {
    return cannotLoad("not the " + what + " model");
  }
  return session;
}

Expected<std::vector<OutputTensor>> Session::run(std::span<const InputTensor> inputs) const {
  if (inputs.size() != inputNames_.size()) {
    return Failure{"expected " + std::to_string(inputNames_.size()) + " inputs"};
  }

  std::vector<ValuePtr> inputValues;
  std::vector<const OrtValue*> inputPointers;
  for (const InputTensor& input : inputs) {
    OrtValue* value = nullptr;
    // A set `wholeNumbers` wins, whatever `data` holds.
    const bool whole = input.wholeNumbers != nullptr;
    // The runtime only reads its inputs.
    void* data = whole ? static_cast<void*>(const_cast<std::int64_t*>(input.wholeNumbers))
                       : static_cast<void*>(const_cast<float*>(input.data));
    // The runtime wants bytes, not elements: {1, 3, 224, 224} floats make 150528 × 4 = 602112, and
    // a single 64-bit integer makes 8.
    const std::size_t bytes = static_cast<std::size_t>(elementCount(input.shape)) *
                              (whole ? sizeof(std::int64_t) : sizeof(float));
    // The tensor wraps the caller's buffer without copying it, so that buffer has to stay in place
    // and unchanged until Run returns.
    if (auto failure = check(api().CreateTensorWithDataAsOrtValue(
            memory_.get(), data, bytes, input.shape.data(), input.shape.size(),
            whole ? ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64 : ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT,
            &value))) {
      return *failure;
    }
    // inputValues owns the handle until run() ends, early returns included; inputPointers only
    // lends it to Run, in the same order as the names.
    inputValues.emplace_back(value);
    inputPointers.push_back(value);
  }

  std::vector<const char*> inputNames, outputNames;
  for (const std::string& name : inputNames_) inputNames.push_back(name.c_str());
  for (const std::string& name : outputNames_) outputNames.push_back(name.c_str());
  // Null entries ask the runtime to allocate the outputs itself.
  std::vector<OrtValue*> outputValues(outputNames_.size(), nullptr);
  std::optional<Failure> failure = check(
      api().Run(session_.get(), nullptr, inputNames.data(), inputPointers.data(),
                inputPointers.size(), outputNames.data(), outputNames.size(), outputValues.data()));

  std::vector<OutputTensor> outputs;
  // Walked even when Run failed, so that any output it did hand back gets an owner and is
  // released. After a failure the `!failure` tests skip the remaining queries.
  for (OrtValue* raw : outputValues) {
    if (raw == nullptr) continue;
    ValuePtr value(raw);
    std::vector<std::int64_t> shape;
    void* data = nullptr;
    OrtTensorTypeAndShapeInfo* rawInfo = nullptr;
    if (!failure) failure = check(api().GetTensorTypeAndShape(value.get(), &rawInfo));
    const TensorInfoPtr info(rawInfo);
    if (info) {
      std::size_t dimensions = 0;
      if (!failure) failure = check(api().GetDimensionsCount(info.get(), &dimensions));
      // GetDimensions writes into this vector, so it needs its full length first; a scalar leaves
      // it empty.
      shape.resize(dimensions);
      if (!failure) failure = check(api().GetDimensions(info.get(), shape.data(), dimensions));
      ONNXTensorElementDataType type{};
      if (!failure) failure = check(api().GetTensorElementType(info.get(), &type));
      // OutputTensor reads its memory as floats, so any other element type has to be refused
      // before the pointer is taken.
      if (!failure && type != ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT) {
        failure = Failure{"the model gives an output that is not of floats"};
      }
    }
    if (!failure) failure = check(api().GetTensorMutableData(value.get(), &data));
    // `data` points into memory the value owns, so the two travel together; moving the owner does
    // not move the tensor. Entries added after a failure may hold a null pointer, but they are
    // discarded below.
    outputs.emplace_back(std::move(value), std::move(shape), static_cast<const float*>(data));
  }
  if (failure) return *failure;
  return outputs;
}

}  // namespace trimbay::onnx
