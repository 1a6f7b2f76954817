// The step over portable vectors, for the baseline instruction set.
#include "life/step_impl.h"
#include "life/step_kernels.h"

StepKernels VectorStepKernels() { return {VectorCountPass, VectorLiveMaskAndCommit, VectorListLiveCells, false}; }
