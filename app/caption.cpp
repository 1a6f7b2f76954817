#include "app/caption.h"

#include "life/random.h"

std::string ComposeCaption(std::int32_t LiveCount, std::int32_t Generation) {
  const std::string live = std::to_string(LiveCount);
  const std::string generation = std::to_string(Generation);
  const std::string draw = std::to_string(RandomBelow(60));

  std::string caption;
  caption.reserve(96);
  caption += CaptionScorePrefix;
  caption += live;
  caption += CaptionScoreSuffix;
  caption += CaptionTimePrefix;
  caption += generation;
  caption += CaptionTimeSeparator;
  caption += draw;
  caption += CaptionTimeSuffix;
  return caption;
}
