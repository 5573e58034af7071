#pragma once

#include <QString>

class QComboBox;
class QLabel;
class QWidget;

namespace vellory::app {

class Toggle;

// The pieces the export sheet's form is made of.

// A row with its label on the leading side and its control on the trailing side.
QWidget* formRow(const QString& label, QWidget* control, QWidget* parent = nullptr);
// A toggle row: the toggle's accessible name is the label.
QWidget* toggleRow(const QString& label, Toggle*& toggle, QWidget* parent = nullptr);
// The caption over a section of the form ("TEXT", "PAGE").
QLabel* formSectionHeader(const QString& word, QWidget* parent = nullptr);
// A note in the form: small, muted and wrapping.
QLabel* formNote(int size, QWidget* parent = nullptr);
// Selects the row whose data is the value, without a signal.
void selectData(QComboBox& picker, int value);

} // namespace vellory::app
