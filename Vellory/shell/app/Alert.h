#pragma once

#include <QMessageBox>

namespace vellory::app {

// The window's alerts and confirmations: window-modal (open(), never a nested event loop), their
// title also set over the message, the message always plain text (it may quote titles and
// names from anywhere), deleted once closed. Connect `finished` to clear whatever presented it:
// it comes for every way of closing.
namespace Alert {

QMessageBox* make(QWidget* window, const QString& title, const QString& message);
void setMessage(QMessageBox& box, const QString& message);
QString message(const QMessageBox& box);

} // namespace Alert

} // namespace vellory::app
