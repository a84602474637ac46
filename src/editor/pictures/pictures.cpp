// Loading of the pictures that the build drew and stored as resources under ":/pictures".
#include "editor/pictures/pictures.h"

#include "document/layouts.h"

namespace kpx::pictures {
namespace {

QPixmap stored(const QString& name) {
  // Read as PNG without probing other formats; QPixmap keeps it in its cache for the next use.
  return QPixmap(QStringLiteral(":/pictures/%1.png").arg(name), "PNG");
}

}  // namespace

QPixmap devicePhoto() { return stored(QStringLiteral("device-photo")); }

QPixmap frontView() { return stored(QStringLiteral("front-view")); }

QPixmap contactDiagram(ContactMode mode) {
  switch (mode) {
    case ContactMode::Contact:
      return stored(QStringLiteral("contact-contact"));
    case ContactMode::ForwardReverse:
      return stored(QStringLiteral("contact-forward-reverse"));
    case ContactMode::Switch:
      break;
  }
  return stored(QStringLiteral("contact-switch"));
}

QPixmap keyMarker() { return stored(QStringLiteral("key-marker")); }

QPixmap corner() { return stored(QStringLiteral("corner")); }

QPixmap keypad(int keys) {
  if (!layouts::layoutFor(keys)) {
    QPixmap empty(kKeypadSize);
    empty.fill(Qt::transparent);
    return empty;
  }
  return stored(QStringLiteral("keypad-%1").arg(keys));
}

QPixmap keyboard(bool lowerCase) {
  return stored(lowerCase ? QStringLiteral("keyboard-lower") : QStringLiteral("keyboard-upper"));
}

QPixmap caseToggle() { return stored(QStringLiteral("case-toggle")); }

QIcon applicationIcon() {
  // Each size is read only when a window system asks for it.
  QIcon icon;
  for (const int size : kApplicationIconSizes)
    icon.addFile(QStringLiteral(":/pictures/icon-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace kpx::pictures
