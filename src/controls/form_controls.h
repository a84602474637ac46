// The small control factories the forms share: each control gets its object name and its place.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPixmap;
class QPushButton;
class QWidget;

namespace kpx::forms {

// A label whose top left corner is `at`, sized to its text.
QLabel* addLabel(QWidget* parent, const QString& name, QPoint at, const QString& text = {});

// A push button; it never makes itself the dialog's default button when it gets the focus.
QPushButton* addButton(QWidget* parent, const QString& name, QRect geometry, const QString& text = {});

QLineEdit* addField(QWidget* parent, const QString& name, QRect geometry, const QString& text = {});

// A drop-down list holding `items`.
QComboBox* addList(QWidget* parent, const QString& name, QRect geometry, const QStringList& items = {});

QLabel* addPicture(QWidget* parent, const QString& name, QRect geometry, const QPixmap& picture);

// A list position, or no selection when the position lies beyond the list.
void selectItem(QComboBox* list, int index);

}  // namespace kpx::forms
