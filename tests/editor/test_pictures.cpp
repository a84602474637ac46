// The pictures the program loads are the build's drawings, one for one: each under its own name,
// at its declared size, pixel for pixel as the drawing code makes them on this machine.
#include <QtTest>

#include "editor/pictures/picture_drawing.h"

namespace pic = kpx::pictures;

namespace {

using Picture = QPixmap (*)();

// A row holds plain function pointers, so a picture that takes an argument is wrapped in a lambda
// that captures nothing. The pictures are made only when the test calls them: the table is built
// before main, and a QPixmap needs a running application.
struct Case {
  const char* name;
  Picture loaded;
  Picture drawn;
  // Kept apart from both pictures, so that a wrong size shared by the loaded and the drawn one
  // still fails.
  QSize size;
};

// A new row is picked up by std::size without further changes. The keyboard rows write out 422 by
// 170, so a changed keyboard size must be changed here too.
const Case kCases[] = {
    {"device photo", pic::devicePhoto, [] { return pic::drawing::devicePhoto(pic::kDevicePhotoSize); },
     pic::kDevicePhotoSize},
    {"front view", pic::frontView, pic::drawing::frontView, pic::kFrontViewSize},
    {"contact", [] { return pic::contactDiagram(pic::ContactMode::Contact); },
     [] { return pic::drawing::contactDiagram(pic::ContactMode::Contact); }, pic::kContactDiagramSize},
    {"forward-reverse", [] { return pic::contactDiagram(pic::ContactMode::ForwardReverse); },
     [] { return pic::drawing::contactDiagram(pic::ContactMode::ForwardReverse); }, pic::kContactDiagramSize},
    {"switch", [] { return pic::contactDiagram(pic::ContactMode::Switch); },
     [] { return pic::drawing::contactDiagram(pic::ContactMode::Switch); }, pic::kContactDiagramSize},
    {"key marker", pic::keyMarker, pic::drawing::keyMarker, pic::kKeyMarkerSize},
    {"corner", pic::corner, pic::drawing::corner, pic::kCornerSize},
    {"keypad 3", [] { return pic::keypad(3); }, [] { return pic::drawing::keypad(3); }, pic::kKeypadSize},
    {"keypad 6", [] { return pic::keypad(6); }, [] { return pic::drawing::keypad(6); }, pic::kKeypadSize},
    {"keypad 8", [] { return pic::keypad(8); }, [] { return pic::drawing::keypad(8); }, pic::kKeypadSize},
    {"keypad 9", [] { return pic::keypad(9); }, [] { return pic::drawing::keypad(9); }, pic::kKeypadSize},
    {"keypad 12", [] { return pic::keypad(12); }, [] { return pic::drawing::keypad(12); }, pic::kKeypadSize},
    {"keyboard", [] { return pic::keyboard(false); }, [] { return pic::drawing::keyboard(false); }, QSize(422, 170)},
    {"keyboard lower case", [] { return pic::keyboard(true); }, [] { return pic::drawing::keyboard(true); },
     QSize(422, 170)},
    {"case toggle", pic::caseToggle, pic::drawing::caseToggle, QSize(pic::kCaseToggleWidth, pic::kCaseToggleHeight)},
};

// As stored: straight (not premultiplied) alpha, the form PNG keeps.
QImage comparable(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); }

}  // namespace

class TestPictures : public QObject {
  Q_OBJECT

 private slots:
  void loadedAsDrawn_data();
  void loadedAsDrawn();
  void iconInEverySize();
  void keypadOfNoLayoutIsEmpty();
};

void TestPictures::loadedAsDrawn_data() {
  QTest::addColumn<int>("index");
  for (int i = 0; i < static_cast<int>(std::size(kCases)); ++i) QTest::newRow(kCases[i].name) << i;
}

void TestPictures::loadedAsDrawn() {
  QFETCH(int, index);
  const Case& c = kCases[index];
  const QPixmap loaded = c.loaded();
  // A failed check ends the test function, so a picture that did not load is reported as such and
  // not as a size mismatch.
  QVERIFY(!loaded.isNull());
  QCOMPARE(loaded.size(), c.size);
  // Both sides go through comparable() because QImage counts images of different formats as
  // unequal even when their colours agree.
  const QImage drawn = comparable(c.drawn());
  QCOMPARE(drawn.size(), c.size);
  QVERIFY(comparable(loaded) == drawn);
}

void TestPictures::iconInEverySize() {
  const QIcon icon = pic::applicationIcon();
  // The loop below looks only at the listed sizes; this count also catches one too many.
  QCOMPARE(icon.availableSizes().size(), static_cast<qsizetype>(pic::kApplicationIconSizes.size()));
  for (const int size : pic::kApplicationIconSizes) {
    // QIcon may scale a larger picture down to the size asked for, so the right size alone does
    // not prove that the size is stored. The pixel comparison does.
    const QPixmap loaded = icon.pixmap(QSize(size, size));
    QCOMPARE(loaded.size(), QSize(size, size));
    QVERIFY2(comparable(loaded) == comparable(pic::drawing::applicationIcon(size)), qPrintable(QString::number(size)));
  }
}

void TestPictures::keypadOfNoLayoutIsEmpty() {
  // 0 lies below the key counts in kCases, 4 in the gap between 3 and 6, and 13 above 12. The
  // result still has the full keypad size, with the two sampled pixels fully transparent.
  for (const int keys : {0, 4, 13}) {
    const QImage image = pic::keypad(keys).toImage();
    QCOMPARE(image.size(), pic::kKeypadSize);
    QCOMPARE(image.pixelColor(96, 144).alpha(), 0);
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
  }
}

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
