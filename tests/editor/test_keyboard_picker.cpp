// Widget tests of the keyboard picker: key areas and gaps, codes and texts in both pictures,
// the current cell up to the last RX cell, the focus, and the pictures drawn over the same areas.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QtTest>
#include <memory>

#include "editor/views/cell_edit.h"
#include "editor/dialogs/keyboard_picker.h"
#include "editor/main_window.h"
#include "serial/serial_channel.h"
#include "ui_fixture.h"

namespace {

// A click at an exact point. QTest's own clicks take the point (0, 0) for "the centre".
void clickAt(QWidget* widget, QPoint at, Qt::MouseButton button) {
  const QPointF local(at);
  const QPointF global = widget->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// A point of the keyboard picture and what a click there writes in hexadecimal mode with the
// upper-case picture; nullptr where nothing is written. `drawnKey` marks points on a key face,
// which includes "Print" (drawn, but writing nothing).
struct Probe {
  const char* name;
  int x;
  int y;
  const char* code;
  bool drawnKey;
};

const Probe kProbes[] = {
    {"Esc top left", 0, 0, "1B", true},
    {"Esc bottom right", 25, 26, "1B", true},
    {"gap Esc|F1", 26, 10, nullptr, false},
    {"F1 left edge", 27, 0, "70", true},
    {"gap F1|F2", 53, 10, nullptr, false},
    {"F12 right edge", 338, 13, "7B", true},
    {"Pause right edge", 380, 26, "13", true},
    {"gap Pause|Print", 381, 10, nullptr, false},
    {"Print", 400, 13, nullptr, true},
    {"Print right edge", 420, 0, nullptr, true},
    {"right edge of the top row", 421, 0, nullptr, false},
    {"gap below top row", 10, 27, nullptr, false},
    {"gap above digits", 10, 31, nullptr, false},
    {"grave accent", 0, 32, "C0", true},
    {"minus", 300, 44, "BD", true},
    {"equals", 338, 56, "BB", true},
    {"Back", 340, 44, "08", true},
    {"Scroll right edge", 420, 44, "91", true},
    {"right edge of the digit row", 421, 44, nullptr, false},
    {"gap Y 57", 100, 57, nullptr, false},
    {"gap Y 59", 100, 59, nullptr, false},
    {"Tab right edge", 42, 60, "09", true},
    {"gap Tab|Q", 43, 70, nullptr, false},
    {"Q", 56, 72, "51", true},
    {"backslash", 380, 84, "DC", true},
    {"Home", 382, 60, "24", true},
    {"gap Y 85", 200, 85, nullptr, false},
    {"gap Y 87", 200, 87, nullptr, false},
    {"Caps right edge", 52, 100, "14", true},
    {"gap Caps|A", 53, 100, nullptr, false},
    {"A", 66, 100, "41", true},
    {"Enter", 360, 112, "0D", true},
    {"PgUp", 420, 88, "21", true},
    {"gap Y 113", 300, 113, nullptr, false},
    {"gap Y 115", 300, 115, nullptr, false},
    {"Shift right edge", 68, 116, "10", true},
    {"gap Shift|Z", 69, 128, nullptr, false},
    {"up arrow", 354, 140, "26", true},
    {"right of the up arrow", 355, 128, nullptr, false},
    {"empty place before PgDn", 370, 128, nullptr, false},
    {"last column before PgDn", 381, 128, nullptr, false},
    {"PgDn", 382, 116, "22", true},
    {"gap Y 141", 10, 141, nullptr, false},
    {"gap Y 143", 10, 143, nullptr, false},
    {"Ctrl", 0, 169, "11", true},
    {"space bar left", 106, 144, "20", true},
    {"space bar right", 302, 169, "20", true},
    {"gap space|left arrow", 303, 150, nullptr, false},
    {"down arrow", 342, 156, "28", true},
    {"right arrow", 380, 156, "27", true},
    {"End bottom right", 420, 169, "23", true},
    {"right edge of the bottom row", 421, 169, nullptr, false},
};

// A main window (no port) and its picker.
struct Fixture {
  kpx::test::ScriptedPrompts prompts;
  kpx::serial::SerialChannel channel;
  std::unique_ptr<MainWindow> window;
  KeyboardPicker* picker = nullptr;  // the tools controller's

  Fixture() {
    for (int port = 1; port <= 8; ++port)
      qputenv(QStringLiteral("KPX_COM%1").arg(port).toLatin1(), QByteArrayLiteral("/nonexistent/kpx-picker-com"));
    window = std::make_unique<MainWindow>(prompts, channel);
    picker = &window->tools().keyboardPicker();
  }

  QLabel* picture(const char* name) const { return picker->findChild<QLabel*>(QString::fromLatin1(name)); }
  QLabel* shownPicture() const { return picker->shiftPicture() == 0 ? picture("Image2") : picture("Image3"); }
  void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) const {
    clickAt(shownPicture(), at, button);
  }
  void toggleCase() const { clickAt(picture("Image1"), QPoint(12, 13), Qt::LeftButton); }
  QString cell(int k) const { return window->dataCells()[static_cast<std::size_t>(k)]->text(); }
  int currentCell() const { return window->session().currentCell(); }
  void setCurrentCell(int k) const { window->session().setCurrentCell(k); }
  void setMode(bool ascii) const { window->session().setAsciiMode(ascii ? 1 : 0); }
  // Every cell's text, to see that a click changed nothing at all.
  QStringList allCells() const {
    QStringList texts;
    for (const kpx::CellEdit* c : window->dataCells()) texts << c->text();
    return texts;
  }
};

// Key centres, from the key areas: Q, "=", A, Z, the grave accent, F5, the space bar, Shift.
const QPoint kQ{56, 72}, kEquals{326, 44}, kA{66, 100}, kZ{82, 128}, kGrave{12, 44}, kF5{144, 13}, kSpace{200, 156},
    kShift{30, 128}, kLeftArrow{316, 156}, kCtrl{12, 156};

}  // namespace

class TestKeyboardPicker : public QObject {
  Q_OBJECT

 private slots:
  void formShape();
  void hitAreas_data();
  void hitAreas();
  void picturesDrawKeysExactlyInTheirAreas();
  void hexCodesInBothPictures_data();
  void hexCodesInBothPictures();
  void hexCodeExampleMovesOnByOne();
  void asciiTexts_data();
  void asciiTexts();
  void asciiShiftThenA();
  void currentCellStopsAtTheLastRxCell();
  void currentCellOutsideTheCellsWritesNothing_data();
  void currentCellOutsideTheCellsWritesNothing();
  void focusStaysInTheMainWindow();
  void caseToggleAndShowingAgain();
};

void TestKeyboardPicker::formShape() {
  Fixture f;
  QCOMPARE(f.picker->objectName(), QStringLiteral("KeyboardPicker"));
  QCOMPARE(f.picker->windowTitle(), QStringLiteral("ASCII鍵盤設定"));
  QCOMPARE(f.picker->pos(), QPoint(349, 64));
  QVERIFY(f.picker->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  QCOMPARE(f.picker->windowModality(), Qt::NonModal);
  QCOMPARE(f.picture("Image1")->geometry(), QRect(4, 4, 25, 26));
  QCOMPARE(f.picture("Image2")->geometry(), QRect(4, 36, 422, 170));
  QCOMPARE(f.picture("Image3")->geometry(), QRect(4, 36, 422, 170));
  // Both keyboard pictures fit the form.
  QVERIFY(f.picker->rect().contains(f.picture("Image2")->geometry()));
}

void TestKeyboardPicker::hitAreas_data() {
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<QString>("written");
  for (const Probe& p : kProbes)
    QTest::newRow(p.name) << QPoint(p.x, p.y) << (p.code ? QString::fromLatin1(p.code) : QString());
}

void TestKeyboardPicker::hitAreas() {
  QFETCH(QPoint, at);
  QFETCH(QString, written);
  Fixture f;
  f.picker->show();
  f.setCurrentCell(10);
  const QStringList before = f.allCells();
  f.click(at);
  if (written.isEmpty()) {
    QCOMPARE(f.allCells(), before);
    QCOMPARE(f.currentCell(), 10);
  } else {
    QCOMPARE(f.cell(10), written);
    QCOMPARE(f.currentCell(), 11);
  }
}

// Every probe's pixel shows a key face where the table puts a key and the background elsewhere, in
// both pictures; a key's outermost pixels are its own.
void TestKeyboardPicker::picturesDrawKeysExactlyInTheirAreas() {
  Fixture f;
  // Nothing is read before the picker first shows.
  QVERIFY(f.picture("Image2")->pixmap().isNull());
  f.picker->show();
  for (const char* name : {"Image2", "Image3"}) {
    const QImage image = f.picture(name)->pixmap().toImage();
    QCOMPARE(image.size(), QSize(422, 170));
    const QRgb background = image.pixel(421, 0);
    for (const Probe& p : kProbes) {
      const bool onKey = image.pixel(p.x, p.y) != background;
      QVERIFY2(onKey == p.drawnKey, qPrintable(QStringLiteral("%1 at %2,%3 in %4")
                                                   .arg(QString::fromLatin1(p.name))
                                                   .arg(p.x)
                                                   .arg(p.y)
                                                   .arg(QString::fromLatin1(name))));
    }
  }
  // The two pictures differ only in what the keys show.
  QVERIFY(f.picture("Image2")->pixmap().toImage() != f.picture("Image3")->pixmap().toImage());
}

void TestKeyboardPicker::hexCodesInBothPictures_data() {
  QTest::addColumn<QPoint>("key");
  QTest::addColumn<QString>("upper");
  QTest::addColumn<QString>("lower");
  QTest::newRow("Q") << kQ << "51" << "71";
  QTest::newRow("A") << kA << "41" << "61";
  QTest::newRow("Z") << kZ << "5A" << "7A";
  QTest::newRow("=") << kEquals << "BB" << "BB";
  QTest::newRow("grave") << kGrave << "C0" << "C0";
  QTest::newRow("F5") << kF5 << "74" << "74";
  QTest::newRow("space") << kSpace << "20" << "20";
}

void TestKeyboardPicker::hexCodesInBothPictures() {
  QFETCH(QPoint, key);
  QFETCH(QString, upper);
  QFETCH(QString, lower);
  Fixture f;
  f.picker->show();
  f.setMode(false);
  f.setCurrentCell(0);
  f.click(key);
  f.toggleCase();
  QCOMPARE(f.picker->shiftPicture(), 1);
  // Any mouse button picks.
  f.click(key, Qt::RightButton);
  QCOMPARE(f.cell(0), upper);
  QCOMPARE(f.cell(1), lower);
  QCOMPARE(f.currentCell(), 2);
}

void TestKeyboardPicker::hexCodeExampleMovesOnByOne() {
  Fixture f;
  f.picker->show();
  f.setCurrentCell(1);
  f.click(kQ);
  QCOMPARE(f.cell(1), QStringLiteral("51"));
  QCOMPARE(f.currentCell(), 2);
  f.click(kQ);
  QCOMPARE(f.cell(2), QStringLiteral("51"));
  QCOMPARE(f.currentCell(), 3);
  QVERIFY(f.cell(0).isEmpty());
  QVERIFY(f.cell(3).isEmpty());
}

void TestKeyboardPicker::asciiTexts_data() {
  QTest::addColumn<QPoint>("key");
  QTest::addColumn<QString>("upper");
  QTest::addColumn<QString>("lower");
  QTest::newRow("space bar") << kSpace << " Space" << " Space";
  QTest::newRow("Q") << kQ << "Q" << "q";
  QTest::newRow("Ctrl") << kCtrl << "Crtl" << "Crtl";
  QTest::newRow("left arrow") << kLeftArrow << "←" << "←";
  QTest::newRow("Back") << QPoint(360, 44) << "Back" << "Back";
  QTest::newRow("grave") << kGrave << "`" << "`";
  QTest::newRow("backslash") << QPoint(368, 72) << "\\" << "\\";
}

void TestKeyboardPicker::asciiTexts() {
  QFETCH(QPoint, key);
  QFETCH(QString, upper);
  QFETCH(QString, lower);
  Fixture f;
  f.picker->show();
  f.setMode(true);
  f.setCurrentCell(20);
  f.click(key);
  f.toggleCase();
  f.click(key);
  QCOMPARE(f.cell(20), upper);
  QCOMPARE(f.cell(21), lower);
  QCOMPARE(f.currentCell(), 22);
}

void TestKeyboardPicker::asciiShiftThenA() {
  Fixture f;
  f.picker->show();
  f.setMode(true);
  f.setCurrentCell(0);
  f.click(kShift);
  f.click(kA);
  QCOMPARE(f.cell(0), QStringLiteral("Shift"));
  QCOMPARE(f.cell(1), QStringLiteral("A"));
  QCOMPARE(f.currentCell(), 2);
  // The picker writes texts only: nothing is stored and nothing counts as edited.
  QVERIFY(!f.window->session().cellsEdited());
  QVERIFY(!f.window->project().isModified());
}

// The picker writes key codes into the TX and RX cells only: it passes over the decimal cells 64
// and 65, and stops after cell 81, the last RX cell, so the schedule and delay cells (84 is the
// schedule time field Edit151) keep their text.
void TestKeyboardPicker::currentCellStopsAtTheLastRxCell() {
  Fixture f;
  f.picker->show();
  const QStringList before = f.allCells();
  f.setCurrentCell(63);
  f.click(kQ);
  QCOMPARE(f.cell(63), QStringLiteral("51"));
  QCOMPARE(f.currentCell(), 66);
  f.setCurrentCell(81);
  f.click(kQ);
  QCOMPARE(f.cell(81), QStringLiteral("51"));
  QCOMPARE(f.currentCell(), 100);
  const QStringList full = f.allCells();
  f.click(kA);
  f.click(kShift);
  QCOMPARE(f.allCells(), full);
  // A current cell on a decimal cell takes nothing either.
  for (const int k : {64, 65, 82, 84, 99}) {
    f.setCurrentCell(k);
    f.click(kQ);
    QCOMPARE(f.currentCell(), k);
  }
  QCOMPARE(f.allCells(), full);
  for (const int k : {64, 65, 82, 84, 99}) QCOMPARE(f.cell(k), before[k]);
  QCOMPARE(f.window->dataCells()[84]->objectName(), QStringLiteral("Edit151"));
}

void TestKeyboardPicker::currentCellOutsideTheCellsWritesNothing_data() {
  QTest::addColumn<int>("current");
  QTest::newRow("100") << 100;
  QTest::newRow("far beyond") << 100000;
  QTest::newRow("negative") << -1;
}

void TestKeyboardPicker::currentCellOutsideTheCellsWritesNothing() {
  QFETCH(int, current);
  Fixture f;
  f.picker->show();
  f.setCurrentCell(current);
  const QStringList before = f.allCells();
  f.click(kQ);
  QCOMPARE(f.allCells(), before);
  QCOMPARE(f.currentCell(), current);
}

void TestKeyboardPicker::focusStaysInTheMainWindow() {
  Fixture f;
  f.window->show();
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  f.window->messagePanel()->hide();  // as in a project being edited
  QWidget* cell5 = f.window->dataCells()[5];
  cell5->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), cell5);
  f.setCurrentCell(5);

  // The hidden menu item "??" shows the picker.
  f.window->findChild<QAction*>(QStringLiteral("N11"))->trigger();
  QVERIFY(f.picker->isVisible());
  QVERIFY(QTest::qWaitForWindowExposed(f.picker));
  for (const QPoint key : {kQ, kA, kZ}) f.click(key);
  QCoreApplication::processEvents();

  QCOMPARE(f.currentCell(), 8);
  QCOMPARE(f.cell(7), QStringLiteral("5A"));
  QCOMPARE(f.window->focusWidget(), cell5);
  // Back in the main window, typing goes on in the cell it was in.
  f.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  QTRY_COMPARE(QApplication::focusWidget(), cell5);
}

void TestKeyboardPicker::caseToggleAndShowingAgain() {
  Fixture f;
  QCOMPARE(f.picker->shiftPicture(), 0);
  f.window->tools().showKeyboardPicker();
  QVERIFY(f.picture("Image2")->isVisible());
  QVERIFY(!f.picture("Image3")->isVisible());
  f.toggleCase();
  QCOMPARE(f.picker->shiftPicture(), 1);
  QVERIFY(!f.picture("Image2")->isVisible());
  QVERIFY(f.picture("Image3")->isVisible());

  // Closing only hides the picker; showing it again brings back the lower-case picture.
  f.picker->close();
  QVERIFY(!f.picker->isVisible());
  f.window->tools().showKeyboardPicker();
  QVERIFY(f.picker->isVisible());
  QCOMPARE(f.picker->shiftPicture(), 1);
  QVERIFY(f.picture("Image3")->isVisible());

  f.toggleCase();
  QCOMPARE(f.picker->shiftPicture(), 0);
  QVERIFY(f.picture("Image2")->isVisible());
  QVERIFY(!f.picture("Image3")->isVisible());
}

QTEST_MAIN(TestKeyboardPicker)
#include "test_keyboard_picker.moc"
