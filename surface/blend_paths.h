#pragma once
// BlendRect has several implementations that give identical bytes: a plain
// reference one, one over portable 64-bit lanes, and with SSE2 one that
// blends a whole pixel per operation. The best one this build has is used;
// tests and benchmarks may pick another. Paths are chosen the same way as
// the generation step's (life/step_paths.h): listed best last, named, and
// selected for the whole process.

#include <vector>

enum class BlendPath { Reference, Portable, Sse2 };

const char* BlendPathName(BlendPath path);
// Every path this build has, the best last.
std::vector<BlendPath> AvailableBlendPaths();
// Selects a path from AvailableBlendPaths(); returns false for any other.
bool UseBlendPath(BlendPath path);

namespace blend {
// The selected path; read on every BlendRect, so it lives here and inline.
inline BlendPath& SelectedPath() {
  static BlendPath selected = AvailableBlendPaths().back();
  return selected;
}
}  // namespace blend

inline BlendPath ActiveBlendPath() { return blend::SelectedPath(); }
