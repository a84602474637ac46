// Drawing of the editor's pictures with QPainter. The picture generator runs these at build time
// and stores the results as resources; pictures.h loads them. Needs a QGuiApplication.
#pragma once

#include <QPixmap>
#include <QSize>
#include <span>

#include "editor/pictures/pictures.h"

namespace kpx::pictures::drawing {

QPixmap devicePhoto(QSize area);
QPixmap frontView();
QPixmap contactDiagram(ContactMode mode);
QPixmap keyMarker();
QPixmap corner();
QPixmap keypad(int keys);
QPixmap keyboard(bool lowerCase);
QPixmap caseToggle();
QPixmap applicationIcon(int size);

// A picture the program loads from its resources: its file name there (without ".png") and what
// draws it.
struct StoredPicture {
  const char* name;
  QPixmap (*draw)();
};

// Every stored picture, as the generator writes them.
std::span<const StoredPicture> storedPictures();

}  // namespace kpx::pictures::drawing
