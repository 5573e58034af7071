#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace editortest {

// Types the text into the widget as a keyboard and an input method would: ASCII characters and
// line breaks as key presses, anything else committed by the input method one character (grapheme
// cluster) at a time. After each key, `afterEachKey` (the end of that event on the main queue).
void typeText(QWidget* widget, const QString& text, const std::function<void()>& afterEachKey = {});

} // namespace editortest
