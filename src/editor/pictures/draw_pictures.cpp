// The picture generator, run by the build: draws every stored picture and writes it as PNG.
//
//   kpx_draw_pictures DIRECTORY
//
// writes DIRECTORY/<name>.png for each picture of storedPictures(). It needs no display: the build
// runs it on Qt's offscreen platform.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

#include "editor/pictures/picture_drawing.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kpx_draw_pictures DIRECTORY\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const QDir directory(QString::fromLocal8Bit(argv[1]));
  if (!directory.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "kpx_draw_pictures: cannot create %s\n", argv[1]);
    return 1;
  }
  for (const kpx::pictures::drawing::StoredPicture& picture : kpx::pictures::drawing::storedPictures()) {
    const QString path = directory.filePath(QString::fromLatin1(picture.name) + QStringLiteral(".png"));
    const QPixmap pixmap = picture.draw();
    if (pixmap.isNull() || !pixmap.save(path, "PNG")) {
      std::fprintf(stderr, "kpx_draw_pictures: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
