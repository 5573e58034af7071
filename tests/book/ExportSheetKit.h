#pragma once

#include "book/MillimetreField.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <chrono>
#include <functional>
#include <thread>


// What the export sheet's tests share: reading pickers, and driving the controls as the
// author does.
namespace sheettest {

inline QStringList itemTexts(const QComboBox& picker)
{
    QStringList texts;
    for (int index = 0; index < picker.count(); ++index)
        texts << picker.itemText(index);
    return texts;
}

// As the author picks a row: the row becomes current and the picker reports the activation.
inline void choose(QComboBox* picker, const QString& text)
{
    const int index = picker->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    picker->setCurrentIndex(index);
    Q_EMIT picker->activated(index);
}

inline void typeInto(vellory::app::MillimetreField* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Handles Qt's events until the condition holds, for what the sheet's threads deliver; false when
// the time ran out first.
inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace sheettest
