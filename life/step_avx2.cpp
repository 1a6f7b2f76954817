// The same vector code as the baseline path, compiled for AVX2.
#include "life/step_impl.h"
#include "life/step_kernels.h"

StepKernels Avx2StepKernels() { return {VectorCountPass, VectorLiveMaskAndCommit, VectorListLiveCells, true}; }
