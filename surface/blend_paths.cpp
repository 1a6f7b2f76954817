#include "surface/blend_paths.h"

#include <algorithm>

#include "surface/blend_row.h"

const char* BlendPathName(BlendPath path) {
  switch (path) {
    case BlendPath::Reference:
      return "reference";
    case BlendPath::Portable:
      return "portable";
    case BlendPath::Sse2:
      return "sse2";
  }
  return "unknown";
}

std::vector<BlendPath> AvailableBlendPaths() {
  std::vector<BlendPath> paths{BlendPath::Reference, BlendPath::Portable};
#if KIBRA_BLEND_SSE2
  paths.push_back(BlendPath::Sse2);
#endif
  return paths;
}

bool UseBlendPath(BlendPath path) {
  const std::vector<BlendPath> paths = AvailableBlendPaths();
  if (std::find(paths.begin(), paths.end(), path) == paths.end()) return false;
  blend::SelectedPath() = path;
  return true;
}
