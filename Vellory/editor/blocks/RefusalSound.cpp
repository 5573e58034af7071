/*
 * Beeps through QApplication unless a replacement was set; the replacement sits in one
 * function-local static that both functions reach, empty at first.
 */
#include "editor/blocks/RefusalSound.h"

#include <QApplication>

#include <utility>

namespace vellory::app {

namespace {

std::function<void()>& replacement()
{
    static std::function<void()> sound;
    return sound;
}

} // namespace

void playRefusalSound()
{
    if (const auto& sound = replacement())
        sound();
    else
        QApplication::beep();
}

void setRefusalSound(std::function<void()> sound)
{
    replacement() = std::move(sound);
}

} // namespace vellory::app
