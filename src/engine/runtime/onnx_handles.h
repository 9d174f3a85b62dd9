// Owners for ONNX Runtime's C handles: one releaser per handle type and a
// unique_ptr alias for each, as for FFmpeg's handles.
#pragma once

#include <memory>

#include "engine/runtime/ort_api.h"

namespace trimbay::onnx {

// The runtime's function table. Set once, when the library is loaded; the
// library stays loaded until the process ends, so releasers can always reach
// it.
const OrtApi& api();

struct EnvReleaser {
  void operator()(OrtEnv* env) const { api().ReleaseEnv(env); }
};
struct SessionOptionsReleaser {
  void operator()(OrtSessionOptions* options) const { api().ReleaseSessionOptions(options); }
};
struct SessionReleaser {
  void operator()(OrtSession* session) const { api().ReleaseSession(session); }
};
struct MemoryInfoReleaser {
  void operator()(OrtMemoryInfo* info) const { api().ReleaseMemoryInfo(info); }
};
struct ValueReleaser {
  void operator()(OrtValue* value) const { api().ReleaseValue(value); }
};
struct StatusReleaser {
  void operator()(OrtStatus* status) const { api().ReleaseStatus(status); }
};
struct TensorInfoReleaser {
  void operator()(OrtTensorTypeAndShapeInfo* info) const {
    api().ReleaseTensorTypeAndShapeInfo(info);
  }
};

struct ArenaCfgReleaser {
  void operator()(OrtArenaCfg* arena) const { api().ReleaseArenaCfg(arena); }
};

using EnvPtr = std::unique_ptr<OrtEnv, EnvReleaser>;
using SessionOptionsPtr = std::unique_ptr<OrtSessionOptions, SessionOptionsReleaser>;
using SessionPtr = std::unique_ptr<OrtSession, SessionReleaser>;
using MemoryInfoPtr = std::unique_ptr<OrtMemoryInfo, MemoryInfoReleaser>;
using ValuePtr = std::unique_ptr<OrtValue, ValueReleaser>;
using StatusPtr = std::unique_ptr<OrtStatus, StatusReleaser>;
using ArenaCfgPtr = std::unique_ptr<OrtArenaCfg, ArenaCfgReleaser>;
using TensorInfoPtr = std::unique_ptr<OrtTensorTypeAndShapeInfo, TensorInfoReleaser>;

}  // namespace trimbay::onnx
