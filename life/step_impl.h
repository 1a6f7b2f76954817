#pragma once
// The entry points of each implementation of the step. Internal to the life
// library.

#include <cstdint>

#include "life/grid.h"
#include "life/step.h"

struct StepKernels {
  void (*CountPass)();
  // Records the live cells of Cells into mask, then commits NextCells' Alive
  // bytes into Cells.
  void (*LiveMaskAndCommit)(std::uint32_t* mask);
  int (*ListLiveCells)(const std::uint32_t* mask, int first, int words, std::uint16_t* list);
  // Lists with a branch per word, not per cell.
  bool ListingPays;
};

StepKernels ScalarStepKernels();
StepKernels VectorStepKernels();
#if defined(KIBRA_HAVE_AVX2_STEP)
StepKernels Avx2StepKernels();
#endif

// The kernels of the active path.
const StepKernels& ActiveStepKernels();
