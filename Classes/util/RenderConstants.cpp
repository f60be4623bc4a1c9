#include "util/RenderConstants.h"

bool RenderConstants::m_bIsHD = false;
// The search paths serve the "hd" pictures.
bool RenderConstants::m_bUsesHDAssets = true;
