#include "app/frame_bands.h"

// Default-initialised on purpose: the cells are written before they are read.
FrameBands::FrameBands() : cells_(new Cell[static_cast<std::size_t>(BandCount) * BandCapacity]) {}
