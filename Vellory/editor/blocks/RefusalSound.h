#pragma once

#include <functional>

namespace vellory::app {

// The desktop's alert sound, for a key the editor refuses.
void playRefusalSound();

// Plays this instead, until set back with an empty function: tests count the sounds here.
void setRefusalSound(std::function<void()> sound);

} // namespace vellory::app
