#include "app/frame_bands.h"

FrameBands::FrameBands() : cells_(static_cast<std::size_t>(BandCount) * BandCapacity) {}
