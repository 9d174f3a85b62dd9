/*
 * Builds the paths of the runtime library and the model files, and finds the first that cannot be
 * opened. One macro list drives both the filling and the checking, so a file added to the list
 * takes part in both.
 */
#include "engine/runtime/model_paths.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "model_files.h"

namespace trimbay {

namespace {

std::filesystem::path executableFolder() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path(".") : self.parent_path();
}

}  // namespace

ModelPaths modelPathsIn(const std::string& libraryFolder, const std::string& modelFolder) {
  auto at = [](const std::filesystem::path& place) { return place.lexically_normal().string(); };
  const std::filesystem::path models(modelFolder);
  ModelPaths paths;
  paths.runtimeLibrary = at(std::filesystem::path(libraryFolder) / TRIMBAY_RUNTIME_LIBRARY_FILE);
// Expands to one assignment per list entry, pairing field and file by name, so the order of the
// list does not matter here.
#define TRIMBAY_MODEL_AT(field, file) paths.field = at(models / file);
  TRIMBAY_MODEL_FILES(TRIMBAY_MODEL_AT)
#undef TRIMBAY_MODEL_AT
  return paths;
}

ModelPaths installedModelPaths() {
  const std::filesystem::path folder = executableFolder();
  return modelPathsIn(folder / TRIMBAY_LIBRARY_FOLDER, folder / TRIMBAY_MODEL_FOLDER);
}

Expected<void> missingModel(const ModelPaths& paths) {
  auto readable = [](const std::string& path) {
    return std::ifstream(path, std::ios::binary).good();
  };
  // The library is checked ahead of the list, with its own wording.
  if (!readable(paths.runtimeLibrary)) {
    return Failure{"cannot load " + paths.runtimeLibrary + ": cannot open the file"};
  }
// Turns the same list into field addresses; the order of the list decides which unreadable model
// is reported.
#define TRIMBAY_MODEL_PATH(field, file) &paths.field,
  for (const std::string* path : {TRIMBAY_MODEL_FILES(TRIMBAY_MODEL_PATH)}) {
    if (!readable(*path)) return Failure{"cannot load model " + *path + ": cannot open the file"};
  }
#undef TRIMBAY_MODEL_PATH
  return {};
}

}  // namespace trimbay
