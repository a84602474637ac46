// The lists of the field table as the window's and the dialogs' lists are filled with them.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "document/entry_fields.h"

namespace kpx::session {

// The captions in list order, in the chosen language.
inline QStringList captionsOf(const fields::OptionList& list) {
  QStringList items;
  for (const std::string& caption : fields::captions(list)) items << QString::fromStdString(caption);
  return items;
}

// The list position of the item with the JSON number (the rate 19200, 7 data bits); -1 for none.
inline int positionOfNumber(const fields::OptionList& list, int number) {
  const fields::Item* item = fields::itemOfJsonNumber(list, number);
  return item ? static_cast<int>(item - list.items.data()) : -1;
}

}  // namespace kpx::session
