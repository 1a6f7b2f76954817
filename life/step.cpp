#include "life/step.h"

#include "life/step_impl.h"
#include "life/step_paths.h"

namespace {

bool ProcessorHasAvx2() {
#if defined(KIBRA_HAVE_AVX2_STEP)
  __builtin_cpu_init();
  // That path also counts and finds bits with single instructions.
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

StepKernels KernelsFor(StepPath path) {
  switch (path) {
    case StepPath::Scalar:
      return ScalarStepKernels();
    case StepPath::Vector:
      return VectorStepKernels();
    case StepPath::Avx2:
#if defined(KIBRA_HAVE_AVX2_STEP)
      return Avx2StepKernels();
#else
      break;
#endif
  }
  return VectorStepKernels();
}

struct ActivePath {
  StepPath path;
  StepKernels kernels;
};

ActivePath& Active() {
  static ActivePath active = [] {
    const StepPath best = AvailableStepPaths().back();
    return ActivePath{best, KernelsFor(best)};
  }();
  return active;
}

}  // namespace

const char* StepPathName(StepPath path) {
  switch (path) {
    case StepPath::Scalar:
      return "scalar";
    case StepPath::Vector:
      return "vector";
    case StepPath::Avx2:
      return "avx2";
  }
  return "unknown";
}

std::vector<StepPath> AvailableStepPaths() {
  std::vector<StepPath> paths{StepPath::Scalar, StepPath::Vector};
  if (ProcessorHasAvx2()) paths.push_back(StepPath::Avx2);
  return paths;
}

StepPath ActiveStepPath() { return Active().path; }

bool UseStepPath(StepPath path) {
  for (StepPath available : AvailableStepPaths()) {
    if (available == path) {
      Active() = ActivePath{path, KernelsFor(path)};
      return true;
    }
  }
  return false;
}

const StepKernels& ActiveStepKernels() { return Active().kernels; }

void CountPass() { ActiveStepKernels().CountPass(); }

void LiveMaskAndCommit(std::uint32_t* mask) { ActiveStepKernels().LiveMaskAndCommit(mask); }

int ListLiveCells(const std::uint32_t* mask, int first, int words, std::uint16_t* list) {
  return ActiveStepKernels().ListLiveCells(mask, first, words, list);
}

bool ListingLiveCellsPays() { return ActiveStepKernels().ListingPays; }
