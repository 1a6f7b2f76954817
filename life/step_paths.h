#pragma once
// The generation step has several implementations that give identical
// results: a plain scalar one, one over portable vectors, and on x86-64 one
// for AVX2. The best one the processor supports is chosen at start-up; tests
// and benchmarks may pick another.

#include <vector>

enum class StepPath { Scalar, Vector, Avx2 };

const char* StepPathName(StepPath path);
// Every path this build and this processor can run, the best last.
std::vector<StepPath> AvailableStepPaths();
StepPath ActiveStepPath();
// Selects a path from AvailableStepPaths(); returns false for any other.
bool UseStepPath(StepPath path);
