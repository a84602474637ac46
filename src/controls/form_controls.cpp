// The small control factories the forms share: each control gets its object name and its place.
#include "controls/form_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace kpx::forms {

// The parent owns the label through Qt's object tree, so callers never delete it. adjustSize runs
// once, on the text given here; a longer text set later does not widen the label by itself.
QLabel* addLabel(QWidget* parent, const QString& name, QPoint at, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->move(at);
  label->adjustSize();
  return label;
}

QPushButton* addButton(QWidget* parent, const QString& name, QRect geometry, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  button->setAutoDefault(false);
  return button;
}

QLineEdit* addField(QWidget* parent, const QString& name, QRect geometry, const QString& text) {
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(name);
  field->setGeometry(geometry);
  return field;
}

QComboBox* addList(QWidget* parent, const QString& name, QRect geometry, const QStringList& items) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  // Filling an empty list makes Qt select its first entry, so a form that wants no selection has
  // to call selectItem with -1 afterwards.
  list->addItems(items);
  list->setGeometry(geometry);
  return list;
}

QLabel* addPicture(QWidget* parent, const QString& name, QRect geometry, const QPixmap& picture) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setPixmap(picture);
  return label;
}

// With three items, 0 to 2 select an entry while 3 or -1 clear the selection; an empty list ends
// at -1 for every index.
void selectItem(QComboBox* list, int index) { list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1); }

}  // namespace kpx::forms
