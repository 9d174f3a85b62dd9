// The part of ONNX Runtime's C API this tool uses, declared by hand: the
// runtime library ships without a header. The library exports one function,
// OrtGetApiBase(); its GetApi(1) returns the version-1 function table, whose
// layout is frozen across every 1.x release (later versions only append).
// Entries we do not call are kept as padding so that every entry we do call
// sits at its documented position; the static_asserts below pin them.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// These types are declared and never defined here: the program only passes pointers to them, so
// their contents and sizes do not matter.
struct OrtEnv;
struct OrtStatus;
struct OrtMemoryInfo;
struct OrtSession;
struct OrtValue;
struct OrtRunOptions;
struct OrtTensorTypeAndShapeInfo;
struct OrtSessionOptions;
struct OrtArenaCfg;
struct OrtAllocator;

// No code is named because none is compared. The fixed int type still makes the enum complete, so
// it can be passed and returned by value.
enum OrtErrorCode : int {};

enum OrtLoggingLevel : int {
  ORT_LOGGING_LEVEL_VERBOSE = 0,
  ORT_LOGGING_LEVEL_INFO = 1,
  ORT_LOGGING_LEVEL_WARNING = 2,
  ORT_LOGGING_LEVEL_ERROR = 3,
  ORT_LOGGING_LEVEL_FATAL = 4,
};

// Only the two element types that run() names are listed. With int fixed as the underlying type,
// any other number the runtime reports is still a valid value and simply compares unequal to
// FLOAT.
enum ONNXTensorElementDataType : int {
  ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT = 1,
  ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64 = 7,
};

enum GraphOptimizationLevel : int {
  ORT_ENABLE_ALL = 99,
};

enum OrtAllocatorType : int {
  OrtArenaAllocator = 1,
};

enum OrtMemType : int {
  OrtMemTypeDefault = 0,
};

// Every entry fills one pointer-sized slot, and the number beside it is its slot. An array of n
// pointers fills n slots: unused4to6[3] takes 4, 5 and 6, which puts CreateSession at 7. Changing
// a padding length shifts every entry after it.
struct OrtApi {
  OrtStatus* (*CreateStatus)(OrtErrorCode code, const char* message);               // 0
  OrtErrorCode (*GetErrorCode)(const OrtStatus* status);                            // 1
  // Returns text that lives inside the status, so it is valid only until ReleaseStatus.
  const char* (*GetErrorMessage)(const OrtStatus* status);                          // 2
  OrtStatus* (*CreateEnv)(OrtLoggingLevel level, const char* logId, OrtEnv** out);  // 3
  void* unused4to6[3];
  // The path is a plain char string, as on Linux; on Windows the runtime takes wide characters.
  OrtStatus* (*CreateSession)(const OrtEnv* env, const char* modelPath,
                              const OrtSessionOptions* options, OrtSession** out);  // 7
  void* unused8;
  // `outputs` works both ways: an entry that is null on entry receives a tensor the runtime
  // allocates, which the caller then releases with ReleaseValue. Null `runOptions` means the
  // defaults.
  OrtStatus* (*Run)(OrtSession* session, const OrtRunOptions* runOptions,
                    const char* const* inputNames, const OrtValue* const* inputs,
                    std::size_t inputCount, const char* const* outputNames, std::size_t outputCount,
                    OrtValue** outputs);                        // 9
  OrtStatus* (*CreateSessionOptions)(OrtSessionOptions** out);  // 10
  void* unused11to16[6];
  OrtStatus* (*DisableMemPattern)(OrtSessionOptions* options);  // 17
  void* unused18to21[4];
  OrtStatus* (*SetSessionLogSeverityLevel)(OrtSessionOptions* options, int level);  // 22
  OrtStatus* (*SetSessionGraphOptimizationLevel)(OrtSessionOptions* options,
                                                 GraphOptimizationLevel level);  // 23
  OrtStatus* (*SetIntraOpNumThreads)(OrtSessionOptions* options, int threads);   // 24
  OrtStatus* (*SetInterOpNumThreads)(OrtSessionOptions* options, int threads);   // 25
  void* unused26to29[4];
  OrtStatus* (*SessionGetInputCount)(const OrtSession* session, std::size_t* out);   // 30
  OrtStatus* (*SessionGetOutputCount)(const OrtSession* session, std::size_t* out);  // 31
  void* unused32to35[4];
  // The name is allocated from `allocator` and has to go back to that same allocator through
  // AllocatorFree.
  OrtStatus* (*SessionGetInputName)(const OrtSession* session, std::size_t index,
                                    OrtAllocator* allocator, char** value);  // 36
  OrtStatus* (*SessionGetOutputName)(const OrtSession* session, std::size_t index,
                                     OrtAllocator* allocator, char** value);  // 37
  void* unused38to48[11];
  // `dataBytes` counts bytes, while `shapeLength` counts dimensions.
  OrtStatus* (*CreateTensorWithDataAsOrtValue)(const OrtMemoryInfo* info, void* data,
                                               std::size_t dataBytes, const std::int64_t* shape,
                                               std::size_t shapeLength,
                                               ONNXTensorElementDataType type,
                                               OrtValue** out);  // 49
  void* unused50;
  OrtStatus* (*GetTensorMutableData)(OrtValue* value, void** out);  // 51
  void* unused52to59[8];
  OrtStatus* (*GetTensorElementType)(const OrtTensorTypeAndShapeInfo* info,
                                     ONNXTensorElementDataType* out);  // 60
  OrtStatus* (*GetDimensionsCount)(const OrtTensorTypeAndShapeInfo* info,
                                   std::size_t* out);  // 61
  // `count` is the room in `values`, normally what GetDimensionsCount gave.
  OrtStatus* (*GetDimensions)(const OrtTensorTypeAndShapeInfo* info, std::int64_t* values,
                              std::size_t count);  // 62
  void* unused63to64[2];
  OrtStatus* (*GetTensorTypeAndShape)(const OrtValue* value,
                                      OrtTensorTypeAndShapeInfo** out);  // 65
  void* unused66to68[3];
  OrtStatus* (*CreateCpuMemoryInfo)(OrtAllocatorType type, OrtMemType memType,
                                    OrtMemoryInfo** out);  // 69
  void* unused70to75[6];
  OrtStatus* (*AllocatorFree)(OrtAllocator* allocator, void* pointer);  // 76
  void* unused77;
  OrtStatus* (*GetAllocatorWithDefaultOptions)(OrtAllocator** out);  // 78
  void* unused79to91[13];
  // Release entries return nothing, so they cannot report a failure and fit directly into the
  // unique_ptr releasers.
  void (*ReleaseEnv)(OrtEnv* input);                // 92
  void (*ReleaseStatus)(OrtStatus* input);          // 93
  void (*ReleaseMemoryInfo)(OrtMemoryInfo* input);  // 94
  void (*ReleaseSession)(OrtSession* input);        // 95
  void (*ReleaseValue)(OrtValue* input);            // 96
  void* unused97to98[2];
  void (*ReleaseTensorTypeAndShapeInfo)(OrtTensorTypeAndShapeInfo* input);  // 99
  void (*ReleaseSessionOptions)(OrtSessionOptions* input);                  // 100
  void* unused101to129[29];
  // Both key and value are text, so a switch is turned on with "1".
  OrtStatus* (*AddSessionConfigEntry)(OrtSessionOptions* options, const char* key,
                                      const char* value);  // 130
  void* unused131to143[13];
  OrtStatus* (*CreateAndRegisterAllocator)(OrtEnv* env, const OrtMemoryInfo* info,
                                           const OrtArenaCfg* arena);  // 144
  void* unused145to156[12];
  void (*ReleaseArenaCfg)(OrtArenaCfg* input);  // 157
  void* unused158to163[6];
  // `keys` and `values` run in parallel, `count` entries each. The runtime's own table may go on
  // past this last entry; that does no harm, since the table is only reached through a pointer and
  // never copied.
  OrtStatus* (*CreateArenaCfgV2)(const char* const* keys, const std::size_t* values,
                                 std::size_t count, OrtArenaCfg** out);  // 164
};

// The one struct reached through the exported function; GetApi gives null for a version the
// library does not support.
struct OrtApiBase {
  const OrtApi* (*GetApi)(std::uint32_t version);
  const char* (*GetVersionString)();
};

}  // extern "C"

// Turns a wrong slot into a build error instead of a call through the wrong pointer. With 8-byte
// pointers, Run at index 9 has to sit at byte 72.
#define TRIMBAY_ORT_ENTRY(name, index) \
  static_assert(offsetof(OrtApi, name) == (index) * sizeof(void*), #name " is misplaced")
TRIMBAY_ORT_ENTRY(CreateEnv, 3);
TRIMBAY_ORT_ENTRY(CreateSession, 7);
TRIMBAY_ORT_ENTRY(Run, 9);
TRIMBAY_ORT_ENTRY(DisableMemPattern, 17);
TRIMBAY_ORT_ENTRY(SetSessionLogSeverityLevel, 22);
// SessionGetOutputCount needs no line of its own: it directly follows this entry, with no padding
// between them.
TRIMBAY_ORT_ENTRY(SessionGetInputCount, 30);
TRIMBAY_ORT_ENTRY(SessionGetInputName, 36);
TRIMBAY_ORT_ENTRY(CreateTensorWithDataAsOrtValue, 49);
TRIMBAY_ORT_ENTRY(GetTensorMutableData, 51);
TRIMBAY_ORT_ENTRY(GetTensorElementType, 60);
TRIMBAY_ORT_ENTRY(GetDimensionsCount, 61);
TRIMBAY_ORT_ENTRY(GetTensorTypeAndShape, 65);
TRIMBAY_ORT_ENTRY(CreateCpuMemoryInfo, 69);
TRIMBAY_ORT_ENTRY(AllocatorFree, 76);
TRIMBAY_ORT_ENTRY(GetAllocatorWithDefaultOptions, 78);
TRIMBAY_ORT_ENTRY(ReleaseEnv, 92);
TRIMBAY_ORT_ENTRY(ReleaseValue, 96);
TRIMBAY_ORT_ENTRY(ReleaseSessionOptions, 100);
TRIMBAY_ORT_ENTRY(AddSessionConfigEntry, 130);
TRIMBAY_ORT_ENTRY(CreateAndRegisterAllocator, 144);
TRIMBAY_ORT_ENTRY(ReleaseArenaCfg, 157);
// Every slot above counts towards this offset, 164 × 8 = 1312 bytes with 8-byte pointers.
TRIMBAY_ORT_ENTRY(CreateArenaCfgV2, 164);
#undef TRIMBAY_ORT_ENTRY
