// Widget tests of the main window: start state, controls, menus, port menu, dialogs, form creation.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <memory>
#include <vector>

#include "pty_pair.h"
#include "app/forms.h"
#include "editor/views/cell_edit.h"
#include "editor/main_window.h"
#include "editor/dialogs/password_dialog.h"
#include "serial/serial_channel.h"
#include "ui_fixture.h"

namespace {

using kpx::test::Prompt;

// Nothing exists under this path, so opening it fails with the "device not found" reason that
// verifyOpenFailureBox looks for.
const QString kMissingDevice = QStringLiteral("/nonexistent/kpx-test-com");

// The port number is appended, so port 3 gives "/nonexistent/kpx-test-com3". Distinct paths let
// the failure test tell from the message text which port was tried.
QString missingDevice(int port) { return kMissingDevice + QString::number(port); }

// A main window whose COM2 is a pseudo-terminal and whose other ports do not exist.
struct Fixture {
  // Member order matters. The window is declared last and is therefore destroyed first, while the
  // prompts and the channel it was given still exist; the pseudo-terminal outlives the channel in
  // the same way.
  kpx::test::PtyPair pty;
  kpx::test::ScriptedPrompts prompts;
  kpx::serial::SerialChannel channel;
  // Held by pointer because the window must be built in the constructor body, after the
  // environment is set, and not together with the other members.
  std::unique_ptr<MainWindow> form;

  Fixture() {
    // Creating the window already tries to open COM1, so the device paths have to be in the
    // environment before that. All eight are overwritten for every fixture, which also replaces
    // the pseudo-terminal path left by the previous one.
    for (int port = 1; port <= 8; ++port)
      qputenv(QStringLiteral("KPX_COM%1").arg(port).toLatin1(),
              port == 2 ? QByteArray::fromStdString(pty.slavePath()) : missingDevice(port).toLatin1());
    form = std::make_unique<MainWindow>(prompts, channel);
  }

  template <typename T>
  T* find(const QString& name) const {
    // The search goes through the whole object tree under the window. It yields null when the name
    // is absent or belongs to another type, so tests can tell an action from a menu of the same
    // name.
    return form->findChild<T*>(name);
  }
  QAction* item(const QString& name) const { return find<QAction>(name); }
  // The search starts at the client area, so a widget outside it, such as the message panel's
  // label, is not found here.
  QWidget* control(const QString& name) const { return form->clientArea()->findChild<QWidget*>(name); }
};

// The fallback text matches no expected caption. An object of an unforeseen type, or null,
// therefore fails the comparison instead of passing for one of the rows with an empty caption.
QString captionOf(const QObject* object) {
  if (const auto* action = qobject_cast<const QAction*>(object)) return action->text();
  if (const auto* label = qobject_cast<const QLabel*>(object)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(object)) return button->text();
  return QStringLiteral("<no caption>");
}

// Keeps menu order and leaves out hidden actions. A visible action without an object name adds an
// empty string, so an unexpected separator would show up in the comparison as well.
QStringList visibleItemNames(const QWidget* menu) {
  QStringList names;
  for (const QAction* action : menu->actions())
    if (action->isVisible()) names << action->objectName();
  return names;
}

// The next widget in the focus chain that Tab can reach (labels are in the chain too).
QWidget* nextTabStop(QWidget* widget) {
  // The focus chain is a ring, so the loop ends at the starting widget when nothing else accepts
  // Tab. Only the focus policy is looked at: disabled and hidden widgets count too, which matters
  // because name fields 40 to 43 start disabled.
  QWidget* next = widget->nextInFocusChain();
  while (next != widget && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
  return next;
}

QStringList itemTexts(const QComboBox* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
  return texts;
}

}  // namespace

// Qt Test runs the private slots as test functions in the order declared. A slot ending in _data
// is not a test itself: it fills the table for the slot named before the suffix, which then runs
// once per row. Because tests build their own windows, a change made by one does not reach the
// next.
class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  void titleAndIdentity();
  void windowIsPlacedAtDesignedSize();
  void messagePanelCoversClientArea();
  void messagePanelKeepsKeyboardFocus();
  void controlsBeyondDesignedAreaAreReachedByScrolling();
  void menuItemsVisibleInOrder_data();
  void menuItemsVisibleInOrder();
  void menuItemsEnabledAtStart_data();
  void menuItemsEnabledAtStart();
  void onlyStandardShortcuts();
  void captions_data();
  void captions();
  void listSelectionsAtStart_data();
  void listSelectionsAtStart();
  void listItems();
  void sendModeItemsMatchTheirRepeatTimes();
  void fieldLists_data();
  void fieldLists();
  void fieldListsHoldEveryControlOnce();
  void nameFieldsAreReadOnlyInTabOrder();
  void controlGeometry_data();
  void controlGeometry();
  void hiddenControlsStayHidden();
  void secondKeyColumnDisabledAndGrey();
  void cellsTakeUpperCase_data();
  void cellsTakeUpperCase();
  void keyTableStartValues();
  void formsCreatedInOrder();
  void passwordKey_data();
  void passwordKey();
  void passwordDialogButtons();
  void versionBox();
  void startUpOpenFailureMessages();
  void comMenuPopsUpPortMenu();
  void choosingPortMovesCheckAndOpensChannel();
  void choosingPortEnablesLoad_data();
  void choosingPortEnablesLoad();
  void closeItemClosesAndDisablesLoad();
};

void TestMainWindow::titleAndIdentity() {
  Fixture f;
  QCOMPARE(f.form->objectName(), QStringLiteral("MainWindow"));
  QCOMPARE(f.form->windowTitle(), QStringLiteral("KSV R-7B52K Editor V1.0 - NU.kpx"));
  QCOMPARE(f.form->project().deviceIdentity(), std::string("KSV R-7B52"));
  // The port number stays 1 even though the device behind COM1 does not exist and its opening has
  // just failed.
  QCOMPARE(f.form->port().portNumber(), std::uint8_t{1});
  auto* timer = f.form->findChild<QTimer*>(QStringLiteral("Timer1"));
  QVERIFY(timer);
  // The timer has to exist from the start but must not be running yet.
  QVERIFY(!timer->isActive());
}

void TestMainWindow::windowIsPlacedAtDesignedSize() {
  Fixture f;
  // The position is read before show(), because a window manager may move the window once it is on
  // screen.
  QCOMPARE(f.form->pos(), QPoint(390, 116));
  f.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  // The central widget gets its final size from the layout when the window is shown, hence the
  // wait for exposure first.
  QCOMPARE(f.form->centralWidget()->size(), QSize(kClientWidth, kClientHeight));
  // It opens at the designed size and may grow up to the full extent of the controls, or be maximised.
  QCOMPARE(f.form->centralWidget()->maximumSize(), f.form->clientArea()->size());
  QVERIFY(f.form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(f.form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
}

void TestMainWindow::messagePanelCoversClientArea() {
  Fixture f;
  f.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  QWidget* client = f.form->centralWidget();
  QFrame* panel = f.form->messagePanel();
  QCOMPARE(panel->objectName(), QStringLiteral("Panel1"));
  QVERIFY(panel->isVisible());
  // The panel's geometry is in the coordinates of its parent, so equality with the client's own
  // rectangle means it covers the area from edge to edge.
  QCOMPARE(panel->geometry(), client->rect());

  auto* image = panel->findChild<QLabel*>(QStringLiteral("Image4"));
  QVERIFY(image);
  QCOMPARE(image->geometry(), panel->rect());
  // The picture has exactly the designed size, so it fills the panel without scaling or a border.
  QCOMPARE(image->pixmap().size(), QSize(kClientWidth, kClientHeight));
  QVERIFY(image->alignment().testFlag(Qt::AlignHCenter) && image->alignment().testFlag(Qt::AlignVCenter));
  auto* message = panel->findChild<QLabel*>(QStringLiteral("Label64"));
  QVERIFY(message);
  QVERIFY(message->text().isEmpty());

  // Whatever lies under a point of the client area, the panel is what the user hits.
  const QPoint edit1 = f.control(QStringLiteral("Edit1"))->mapTo(client, QPoint(5, 5));
  // Maps a spot 5 pixels inside the control to central widget coordinates, the system childAt()
  // expects. The control itself sits deeper, inside the scrolled client area.
  const QPoint button1 = f.control(QStringLiteral("Button1"))->mapTo(client, QPoint(5, 5));
  // The first two points are opposite corners, the next two lie 5 pixels from the right and bottom
  // edges, where scroll bars would be, and the last two are over ordinary controls.
  for (const QPoint at : {QPoint(0, 0), QPoint(kClientWidth - 1, kClientHeight - 1), QPoint(kClientWidth - 5, 200),
                          QPoint(200, kClientHeight - 5), edit1, button1}) {
    // childAt() returns the innermost visible widget, which may be the panel's image or label, so
    // a descendant of the panel counts as a hit too.
    const QWidget* hit = client->childAt(at);
    QVERIFY2(hit && (hit == panel || panel->isAncestorOf(hit)), qPrintable(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y())));
  }
}

void TestMainWindow::messagePanelKeepsKeyboardFocus() {
  Fixture f;
  f.form->show();
  // Keyboard focus exists only in the active window, so the window must be activated before
  // focusWidget() says anything useful.
  QApplication::setActiveWindow(f.form.get());
  QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
  QFrame* panel = f.form->messagePanel();
  // Focus may arrive through the event loop after activation, so this comparison is retried for a
  // while.
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(panel));
  // Without this the keyboard could reach the controls that the panel covers for the mouse.
  QTest::keyClick(panel, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(panel));
  // Qt reports Shift+Tab as the separate key Key_Backtab, so the backward direction needs its own
  // check.
  QTest::keyClick(panel, Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(panel));
}

void TestMainWindow::controlsBeyondDesignedAreaAreReachedByScrolling() {
  Fixture f;
  // The panel lies over the controls and is hidden first, as it is when the user works with them.
  f.form->messagePanel()->hide();
  f.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  QScrollArea* scroller = f.form->scrollArea();
  // A maximum above zero means the content is larger than the viewport in that direction; at zero
  // there would be nothing to scroll.
  QVERIFY(scroller->horizontalScrollBar()->maximum() > 0);
  QVERIFY(scroller->verticalScrollBar()->maximum() > 0);
  const QRect content = f.form->clientArea()->rect();
  // The scroll range follows from the size of the client area, so a control outside its rectangle
  // could not be brought into view. Controls hidden explicitly are skipped.
  for (const QWidget* child : f.form->clientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isHidden())
      QVERIFY2(content.contains(child->geometry()), qPrintable(child->objectName()));

  // The names alternate between far corners and edges, and Edit1 near the top left comes last, so
  // scrolling back is tested as well as scrolling forward.
  for (const QString& name : {QStringLiteral("Button3"), QStringLiteral("Edit29"), QStringLiteral("Edit149"),
                              QStringLiteral("Edit118"), QStringLiteral("Edit1")}) {
    QWidget* control = f.control(name);
    const QRect at = control->geometry();
    // ensureVisible() takes a point and margins around it. Half the size plus one covers the whole
    // control: for Edit1, 57 x 21 at x = 20, the centre is x = 48 and the margin 29, which spans
    // 19 to 77 and so includes 20 to 76.
    scroller->ensureVisible(at.center().x(), at.center().y(), at.width() / 2 + 1, at.height() / 2 + 1);
    // Scrolling moves the client area inside the viewport, so the position must be mapped after
    // ensureVisible() and not taken from geometry().
    const QRect inViewport(control->mapTo(scroller->viewport(), QPoint(0, 0)), control->size());
    QVERIFY2(scroller->viewport()->rect().contains(inViewport), qPrintable(name));
  }
}

void TestMainWindow::menuItemsVisibleInOrder_data() {
  QTest::addColumn<QString>("menu");
  QTest::addColumn<QStringList>("items");
  // Entries of the main menu carry the same object name as the submenu they open: "N1" is an
  // action here and a QMenu in the "file" row.
  QTest::newRow("main menu") << "MainMenu1" << QStringList{"N1", "menuEdit", "N2", "N3", "menuAdvSetting", "N13"};
  QTest::newRow("edit") << "menuEdit" << QStringList{"menuUndo", "menuRedo"};
  QTest::newRow("file") << "N1" << QStringList{"menuNewFile", "N6", "N7", "menuPrintSheet", "menuCheckProject"};
  QTest::newRow("settings") << "N2" << QStringList{"COM1"};
  QTest::newRow("entry menu") << "PopupMenu1" << QStringList{"N4", "N12", "N15", "N16"};
  // Port items are named "COM", the port number, then 1, so COM21 is port 2. They are not to be
  // confused with COM1, the item in the settings menu that opens this menu.
  QTest::newRow("port menu") << "PopupMenu2"
                             << QStringList{"COM11", "COM21", "COM31", "COM41", "COM51", "COM61", "COM71", "COM81", "N14"};
}

void TestMainWindow::menuItemsVisibleInOrder() {
  QFETCH(QString, menu);
  QFETCH(QStringList, items);
  Fixture f;
  // MainMenu1 is the menu bar, which is not a QMenu, so a search by that type would not find it.
  const QWidget* owner = menu == QStringLiteral("MainMenu1") ? static_cast<QWidget*>(f.form->menuBar())
                                                             : f.find<QMenu>(menu);
  QVERIFY(owner);
  QCOMPARE(owner->objectName(), menu);
  // Comparing whole lists catches an extra item and a changed order as well as a missing one.
  QCOMPARE(visibleItemNames(owner), items);
}

void TestMainWindow::menuItemsEnabledAtStart_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<bool>("visible");
  QTest::addColumn<bool>("enabled");
  for (const char* name : {"N1", "menuNewFile", "N6", "N7", "N2", "COM1", "N13", "N4", "N12", "N15", "N16"})
    QTest::newRow(name) << name << true << true;
  // The load item starts disabled because the fixture's COM1 could not be opened.
  QTest::newRow("N3") << "N3" << true << false;
  QTest::newRow("menuAdvSetting") << "menuAdvSetting" << true << false;
  // An invisible item cannot be triggered either.
  for (const char* name : {"N5", "N17", "N9", "N10", "N11", "N8"}) QTest::newRow(name) << name << false << false;
}

void TestMainWindow::menuItemsEnabledAtStart() {
  QFETCH(QString, item);
  QFETCH(bool, visible);
  QFETCH(bool, enabled);
  Fixture f;
  // The search is by type, so "N1" gives the action and not the submenu with the same name.
  QAction* action = f.item(item);
  QVERIFY(action);
  QCOMPARE(action->isVisible(), visible);
  QCOMPARE(action->isEnabled(), enabled);
}

// Only the standard ones: new, open, save, undo and redo.
void TestMainWindow::onlyStandardShortcuts() {
  Fixture f;
  // value() returns an empty string for a name that is not in the table, so every action outside
  // these five must have no shortcut at all.
  const QHash<QString, QString> expected{{"menuNewFile", "Ctrl+N"}, {"N6", "Ctrl+O"}, {"N7", "Ctrl+S"},
                                         {"menuUndo", "Ctrl+Z"},    {"menuRedo", "Ctrl+Y"}};
  for (const QAction* action : f.form->findChildren<QAction*>())
    QCOMPARE(action->shortcut().toString(), expected.value(action->objectName()));
}

void TestMainWindow::captions_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("caption");
  // An ampersand marks the mnemonic letter. text() returns it unchanged, so it belongs in the
  // expected caption.
  const struct {
    const char* control;
    const char* caption;
  } rows[] = {
      // Captions the creation puts in place.
      {"N1", "檔案(&F)"}, {"N5", "開新檔案(&N)"}, {"N1x31", "1 x 3 按鍵"}, {"N1x32", "1 x 3 按鍵"},
      {"N2x31", "2 x 3 按鍵"}, {"N2x32", "2 x 3 按鍵"}, {"N2x41", "2 x 4 按鍵"}, {"N2x42", "2 x 4 按鍵"},
      {"N3x31", "3 x 3 按鍵"}, {"N3x32", "3 x 3 按鍵"}, {"N3x41", "3 x 4 按鍵"}, {"N3x42", "3 x 4 按鍵"},
      {"N6", "開啟舊檔(&O)"}, {"N7", "儲存檔案(&S)"}, {"N2", "設定(&S)"}, {"COM1", "&COM"},
      {"N17", "轉換為...(&T)"}, {"N3", "載入(&L)"}, {"N13", "版本(&V)"}, {"N4", "清除資料"},
      {"N8", "改變鮑率"}, {"N15", "複製"}, {"N16", "貼上"}, {"N12", "改變名稱"},
      {"Label16", "按鍵區"}, {"Label17", "連結區"}, {"Label62", "傳輸設定"}, {"Label31", "鮑率"},
      {"Label21", "檢查"}, {"Label22", "資料"}, {"Label23", "停止"}, {"Label3", "繼電器設定"},
      {"Label71", "鎖定時間"}, {"Label63", "排程設定"}, {"Label69", "延遲執行"}, {"Label29", "時間"},
      {"Label68", "時間"}, {"Label30", "連結"}, {"Label70", "連結"}, {"Label61", "連結"},
      {"Button1", "儲存"}, {"Button2", "清除"},
      // Captions of the design and of the last creation step.
      {"menuNewFile", "開新檔案(&N)"}, {"menuAdvSetting", "進階設定"}, {"N9", "Test"}, {"N10", "模式"},
      {"N161", "16進制"}, {"ASCII1", "ASCII"}, {"N11", "??"}, {"COM11", "COM1"}, {"COM81", "COM8"},
      {"N14", "Close"}, {"lblDISetting", "DI 接點設定"}, {"rbJointSetting1", "接觸式"},
      {"rbJointSetting2", "正反式"}, {"rbJointSetting3", "開關式"}, {"CheckBox1", "RX / UP"},
      {"Button3", "發"}, {"lblLed1", "１"}, {"lblLed4", "４"}, {"lblLedS", "Ｓ"}, {"Label7", ""}, {"Label8", ""},
  };
  // The captions contain Chinese text, so the bytes are decoded explicitly as UTF-8.
  for (const auto& row : rows) QTest::newRow(row.control) << row.control << QString::fromUtf8(row.caption);
}

void TestMainWindow::captions() {
  QFETCH(QString, control);
  QFETCH(QString, caption);
  Fixture f;
  // Actions are tried first and controls second, so one table can serve both menu items and
  // widgets. A name found in neither place stops the test at the check below.
  const QObject* object = f.item(control);
  if (!object) object = f.control(control);
  QVERIFY(object);
  QCOMPARE(captionOf(object), caption);
}

void TestMainWindow::listSelectionsAtStart_data() {
  QTest::addColumn<QString>("list");
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("text");
  // Index 5 is the sixth baud rate in the list: 1200, 1800, 2400, 4800, 7200, 9600.
  QTest::newRow("ComboBox1") << "ComboBox1" << 5 << "9600";
  QTest::newRow("ComboBox2") << "ComboBox2" << 0 << "無";
  QTest::newRow("ComboBox3") << "ComboBox3" << 1 << "一次碼";
  // This list starts without a selection, index -1 and empty text, although it holds 256 entries.
  QTest::newRow("ComboBox4") << "ComboBox4" << -1 << "";
  QTest::newRow("ComboBox5") << "ComboBox5" << 0 << "無 (None)";
  QTest::newRow("ComboBox6") << "ComboBox6" << 0 << "8 bits";
  QTest::newRow("ComboBox7") << "ComboBox7" << 1 << "1 bit";
  QTest::newRow("ComboBox8") << "ComboBox8" << 5 << "9600";
}

void TestMainWindow::listSelectionsAtStart() {
  QFETCH(QString, list);
  QFETCH(int, index);
  QFETCH(QString, text);
  Fixture f;
  auto* box = qobject_cast<QComboBox*>(f.control(list));
  QVERIFY(box);
  // Index and text are both checked: the index alone would miss a reordered list, and the text
  // alone would miss a shifted position.
  QCOMPARE(box->currentIndex(), index);
  QCOMPARE(box->currentText(), text);
}

void TestMainWindow::listItems() {
  Fixture f;
  // A missing list gives a marker text instead of a null access, so the comparison fails with a
  // readable difference.
  const auto items = [&f](const char* name) {
    auto* box = qobject_cast<QComboBox*>(f.control(QString::fromLatin1(name)));
    return box ? itemTexts(box) : QStringList{QStringLiteral("<missing>")};
  };
  // ComboBox1 and ComboBox8 must offer the same rates in the same order, so that an index means
  // the same rate in both.
  const QStringList bauds{"1200", "1800", "2400", "4800", "7200", "9600", "14400", "19200", "38400"};
  QCOMPARE(items("ComboBox1"), bauds);
  QCOMPARE(items("ComboBox8"), bauds);
  QCOMPARE(items("ComboBox2"), (QStringList{"無", "一 ON", "一 OFF", "二 ON", "二 OFF", "一 ON 二 OFF", "一 OFF 二 ON",
                                           "連動式 ON", "連動式 OFF"}));
  QCOMPARE(items("ComboBox5"), (QStringList{"無 (None)", "奇數 (Odd)", "偶數 (Even)"}));
  QCOMPARE(items("ComboBox6"), (QStringList{"8 bits", "7 bits"}));
  QCOMPARE(items("ComboBox7"), (QStringList{"2 bits", "1 bit"}));
  // The entries are the byte values 0 to 255 in decimal, with the index equal to the value. The
  // size is checked first, since the loop would pass on an empty list.
  const QStringList values = items("ComboBox4");
  QCOMPARE(values.size(), 256);
  for (int v = 0; v < values.size(); ++v) QCOMPARE(values[v], QString::number(v));
}

// Entry n of the send-mode list stands for the send mode n (n <= 21) or 5n - 84, which repeats
// every (mode - 1) x 5 ms; the texts must say the same.
void TestMainWindow::sendModeItemsMatchTheirRepeatTimes() {
  Fixture f;
  auto* box = qobject_cast<QComboBox*>(f.control(QStringLiteral("ComboBox3")));
  QVERIFY(box);
  QCOMPARE(box->count(), 58);
  // These are the ends of both parts of the list and the seam between them, written out as literal
  // texts so that they do not depend on the formula used below.
  const struct {
    int index;
    const char* text;
  } boundaries[] = {{0, "DBCLICK"}, {1, "一次碼"}, {2, "5ms連續碼"}, {21, "100ms連續碼"}, {22, "125ms連續碼"}, {57, "1000ms連續碼"}};
  for (const auto& b : boundaries) QCOMPARE(box->itemText(b.index), QString::fromUtf8(b.text));
  // Starts at 2 because the first two entries carry no repeat time.
  for (int n = 2; n < box->count(); ++n) {
    // The step grows from 5 ms to 25 ms after entry 21. Entry 21 is mode 21, (21 - 1) x 5 = 100
    // ms; entry 22 is mode 26, 125 ms; entry 57 is mode 201, 1000 ms.
    const int mode = n <= 21 ? n : 5 * n - 84;
    QCOMPARE(box->itemText(n), QStringLiteral("%1ms連續碼").arg((mode - 1) * 5));
  }
}

void TestMainWindow::fieldLists_data() {
  QTest::addColumn<bool>("nameField");
  QTest::addColumn<int>("position");
  QTest::addColumn<QString>("control");
  // The rows sit on both sides of the jumps in numbering: after Edit32 at position 31 comes
  // Edit97, then Edit119 at position 33. A position therefore cannot be computed from the number
  // in the name by one offset.
  const struct {
    int position;
    const char* control;
  } names[] = {{0, "Edit1"},    {3, "Edit4"},    {4, "Edit5"},    {27, "Edit28"},  {31, "Edit32"}, {32, "Edit97"},
               {33, "Edit119"}, {39, "Edit125"}, {40, "Edit126"}, {43, "Edit129"}, {44, "Edit130"}, {62, "Edit148"},
               {63, "Edit149"}};
  // Cells run from Edit33 to Edit96 at positions 0 to 63, then leave numeric order: Edit101 comes
  // at position 82, after Edit117 and just before Edit150.
  const struct {
    int position;
    const char* control;
  } cells[] = {{0, "Edit33"},   {45, "Edit78"},  {46, "Edit79"},  {47, "Edit80"},  {48, "Edit81"},  {63, "Edit96"},
               {64, "Edit99"},  {65, "Edit100"}, {66, "Edit102"}, {81, "Edit117"}, {82, "Edit101"}, {83, "Edit150"},
               {84, "Edit151"}, {91, "Edit158"}, {92, "Edit159"}, {99, "Edit166"}};
  // The position is part of the row name, so a failure names the exact entry.
  for (const auto& n : names) QTest::addRow("name field %d", n.position) << true << n.position << n.control;
  for (const auto& c : cells) QTest::addRow("cell %d", c.position) << false << c.position << c.control;
}

void TestMainWindow::fieldLists() {
  QFETCH(bool, nameField);
  QFETCH(int, position);
  QFETCH(QString, control);
  Fixture f;
  const QLineEdit* field = nameField ? f.form->nameFields().at(position) : f.form->dataCells().at(position);
  QVERIFY(field);
  QCOMPARE(field->objectName(), control);
}

void TestMainWindow::fieldListsHoldEveryControlOnce() {
  Fixture f;
  // Name fields and cells share one number range, so their names are collected together and
  // compared with the full range. A missing field or a foreign one makes the sets differ.
  QSet<QString> names;
  for (const QLineEdit* field : f.form->nameFields()) names.insert(field->objectName());
  for (const QLineEdit* cell : f.form->dataCells()) names.insert(cell->objectName());
  // Every "Edit" number from 1 to 166 is a name field or a cell, except the two other fields.
  QSet<QString> expected;
  for (int n = 1; n <= 166; ++n)
    if (n != 98 && n != 118) expected.insert(QStringLiteral("Edit%1").arg(n));
  QCOMPARE(names, expected);
}

void TestMainWindow::nameFieldsAreReadOnlyInTabOrder() {
  Fixture f;
  const auto& fields = f.form->nameFields();
  // The list order is also the Tab order, so inserting or moving a field in the list means
  // changing the focus chain with it. Nothing is required of the stop after the last field.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    QVERIFY2(fields[i]->isReadOnly(), qPrintable(fields[i]->objectName()));
    if (i + 1 < fields.size()) QCOMPARE(nextTabStop(fields[i]), static_cast<QWidget*>(fields[i + 1]));
  }
  // Typed keys must leave a read-only field empty; this checks the behaviour and not just the
  // property.
  QTest::keyClicks(fields[0], QStringLiteral("x"));
  QCOMPARE(fields[0]->text(), QString());
}

void TestMainWindow::controlGeometry_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QRect>("geometry");
  // The four numbers are x, y, width and height, relative to the parent widget.
  const struct {
    const char* control;
    QRect geometry;
  } rows[] = {
      {"Edit1", {20, 32, 57, 21}},      {"Edit4", {20, 104, 57, 21}},     {"Edit126", {96, 32, 57, 21}},
      {"Edit129", {96, 104, 57, 21}},   {"Edit5", {20, 168, 57, 21}},     {"Edit6", {20, 192, 57, 21}},
      {"Edit9", {100, 168, 57, 21}},    {"Edit28", {420, 240, 57, 21}},   {"Edit33", {20, 320, 29, 21}},
      {"Edit34", {76, 320, 29, 21}},    {"Edit48", {524, 320, 29, 21}},   {"Edit49", {76, 344, 29, 21}},
      {"Edit78", {524, 368, 29, 21}},   {"Edit81", {20, 440, 29, 21}},    {"Edit96", {524, 440, 29, 21}},
      {"Edit100", {564, 440, 57, 21}},  {"Edit117", {524, 464, 29, 21}},  {"Edit150", {564, 464, 57, 21}},
      {"Button1", {492, 516, 65, 25}},  {"Button2", {564, 516, 65, 25}},  {"ComboBox8", {364, 32, 89, 21}},
      {"ComboBox7", {364, 104, 89, 21}}, {"Image7", {544, 8, 121, 353}},  {"Image3", {668, 0, 33, 34}},
      {"p3k", {460, 0, 193, 289}},      {"p12k", {460, 0, 193, 289}},    {"Image1", {660, 384, 33, 33}},
      {"Edit29", {868, 80, 57, 21}},    {"Edit32", {868, 152, 57, 21}},  {"Edit97", {16, 604, 57, 21}},
      {"Edit125", {520, 604, 57, 21}},  {"Edit130", {304, 632, 57, 21}}, {"Edit141", {520, 660, 57, 21}},
      {"Edit149", {520, 688, 57, 21}},  {"Edit79", {464, 792, 29, 21}},  {"Edit80", {496, 792, 29, 21}},
      {"Button3", {588, 916, 65, 25}},  {"Edit118", {624, 944, 41, 21}},
  };
  for (const auto& row : rows) QTest::newRow(row.control) << row.control << row.geometry;
  // For these controls just the position is fixed, so no size is given.
  const struct {
    const char* control;
    QPoint at;
  } positions[] = {{"Label16", {20, 8}},       {"lblDISetting", {180, 8}}, {"rbJointSetting1", {176, 32}},
                   {"rbJointSetting3", {176, 80}}, {"Image2", {240, 32}},   {"Image6", {240, 80}},
                   {"Label62", {332, 8}},      {"Label17", {20, 144}},     {"CheckBox1", {20, 400}},
                   {"Label61", {564, 424}},    {"Label63", {20, 496}},     {"Label70", {356, 520}},
                   {"Edit151", {48, 516}},     {"Edit161", {292, 516}},    {"lblLed1", {616, 48}},
                   {"lblLedS", {616, 112}},    {"ComboBox1", {788, 240}},  {"ComboBox3", {332, 728}},
                   {"Edit98", {16, 744}},      {"CheckBox2", {0, 764}},    {"CheckBox5", {596, 764}},
                   {"ComboBox4", {548, 792}},  {"Edit99", {536, 836}},     {"Edit101", {536, 868}},
                   {"Edit183", {620, 636}},    {"Edit185", {620, 692}}};
  // A default QSize is -1 x -1, which counts as empty, while the top left corner keeps the point.
  // That is how the test recognises these rows.
  for (const auto& p : positions) QTest::addRow("%s position", p.control) << p.control << QRect(p.at, QSize());
}

// A row with an empty size checks the position only.
void TestMainWindow::controlGeometry() {
  QFETCH(QString, control);
  QFETCH(QRect, geometry);
  Fixture f;
  const QWidget* widget = f.control(control);
  QVERIFY(widget);
  if (geometry.size().isEmpty())
    QCOMPARE(widget->pos(), geometry.topLeft());
  else
    QCOMPARE(widget->geometry(), geometry);
}

void TestMainWindow::hiddenControlsStayHidden() {
  Fixture f;
  f.form->messagePanel()->hide();
  f.form->show();
  // isVisible() is false for every child of a window that is not shown, so without showing it the
  // checks below would prove nothing.
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  for (const char* name : {"ComboBox2", "Label3", "Edit158", "Label71", "p3k", "p6k", "p8k", "p9k", "p12k"}) {
    const QWidget* widget = f.control(QString::fromLatin1(name));
    QVERIFY2(widget, name);
    QVERIFY2(!widget->isVisible(), name);
  }
  // The counterpart to the loop above: these must be visible, which proves that the window really
  // shows its controls. A control merely scrolled out of view still counts as visible.
  for (const char* name : {"Edit1", "Image7", "lblLed1", "Button3", "Image1"})
    QVERIFY2(f.control(QString::fromLatin1(name))->isVisible(), name);
}

void TestMainWindow::secondKeyColumnDisabledAndGrey() {
  Fixture f;
  const QColor buttonFace = f.form->palette().color(QPalette::Button);
  // Position 40 + record is the field beside position record on the same row: for record 0, Edit1
  // at x = 20 and Edit126 at x = 96, both at y = 32.
  for (int record = 0; record < 4; ++record) {
    const QLineEdit* first = f.form->nameFields()[record];
    const QLineEdit* second = f.form->nameFields()[40 + record];
    QVERIFY(first->isEnabled());
    QVERIFY(!second->isEnabled());
    // A disabled field is painted with the Disabled colour group, so the grey must be set in that
    // group to be seen.
    QCOMPARE(second->palette().color(QPalette::Disabled, QPalette::Base), buttonFace);
    // Guards against a palette in which the button colour equals the normal field colour, where
    // the user could not tell the two columns apart.
    QVERIFY(second->palette().color(QPalette::Disabled, QPalette::Base) != first->palette().color(QPalette::Base));
  }
}

void TestMainWindow::cellsTakeUpperCase_data() {
  QTest::addColumn<int>("cell");
  QTest::addColumn<QString>("before");
  // The cursor is set before typing and checked afterwards, because replacing a field's text to
  // change its case would move the cursor to the end.
  QTest::addColumn<int>("cursor");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("after");
  QTest::addColumn<int>("cursorAfter");
  QTest::newRow("TX byte") << 1 << "" << 0 << "ab" << "AB" << 2;
  QTest::newRow("RX2 count") << 66 << "" << 0 << "f0" << "F0" << 2;
  QTest::newRow("RX2 link, last of the chain") << 83 << "" << 0 << "x" << "X" << 1;
  // Typing "c" after the A of "AB" gives "ACB" with the cursor at 2. A cursor thrown to the end
  // would be at 3.
  QTest::newRow("typed in the middle") << 0 << "AB" << 1 << "c" << "ACB" << 2;
  QTest::newRow("digits stay") << 5 << "" << 0 << "09" << "09" << 2;
  // Positions 83 and 84 are the two sides of the limit: up to 83 typed letters become capitals,
  // from 84 on they stay as typed.
  QTest::newRow("after the chain: normal case") << 84 << "" << 0 << "ab" << "ab" << 2;
  QTest::newRow("last cell: normal case") << 99 << "" << 0 << "q" << "q" << 1;
}

void TestMainWindow::cellsTakeUpperCase() {
  QFETCH(int, cell);
  QFETCH(QString, before);
  QFETCH(int, cursor);
  QFETCH(QString, typed);
  QFETCH(QString, after);
  QFETCH(int, cursorAfter);
  Fixture f;
  kpx::CellEdit* edit = f.form->dataCells().at(cell);
  edit->setText(before);
  // setText() leaves the cursor at the end, so the wanted position has to be set after it.
  edit->setCursorPosition(cursor);
  // Real key events are sent because the change of case is tested on typing.
  QTest::keyClicks(edit, typed);
  QCOMPARE(edit->text(), after);
  QCOMPARE(edit->cursorPosition(), cursorAfter);
}

void TestMainWindow::keyTableStartValues() {
  Fixture f;
  const kpx::session::Project& project = f.form->project();
  const kpx::session::EditSession& session = f.form->session();
  // Both ends of a range belong to it, hence the "<=" in the loop. The last range begins right
  // after the 0xFF fill and runs to the end of the record.
  const struct {
    std::size_t first;
    std::size_t last;
    std::uint8_t value;
  } ranges[] = {{kpx::rec::kInUse, kpx::rec::kOnValue1, 0x00},
                {kpx::rec::kStartUpFillFirst, kpx::rec::kStartUpFillLast, 0xFF},
                {kpx::rec::kStartUpFillLast + 1, kpx::kRecordSize - 1, 0x00}};
  for (std::size_t record = 0; record < kpx::kRecordCount; ++record) {
    const auto bytes = project.table().record(record);
    for (const auto& range : ranges)
      for (std::size_t i = range.first; i <= range.last; ++i)
        QVERIFY2(bytes[i] == range.value, qPrintable(QStringLiteral("record %1 byte %2").arg(record).arg(i)));
  }
  // No entry is current at the start, marked by -1, while the cell position already begins at 0.
  QCOMPARE(session.currentIndex(), -1);
  QCOMPARE(session.currentCell(), 0);
  QCOMPARE(session.asciiMode(), 0);
  QCOMPARE(project.fileName(), QStringLiteral("NU.kpx"));
  // The new project counts as ready and its tag as matching, although the file tag checked below
  // is all zero. The load item is therefore held back just by the closed port.
  QVERIFY(f.form->loads().availability().readiness().projectReady);
  QVERIFY(f.form->loads().availability().readiness().modelTagMatch);
  QCOMPARE(project.fileModelTag(), (kpx::ModelTag{0, 0, 0, 0}));
  QCOMPARE(project.keyCount(), 0);
}

void TestMainWindow::formsCreatedInOrder() {
  // ApplicationForms builds its own main window, so the fixture is not used. That window tries
  // COM1 at once, so the path must be set here for the test to be able to run alone.
  qputenv("KPX_COM1", missingDevice(1).toLatin1());
  kpx::test::ScriptedPrompts prompts;
  kpx::serial::SerialChannel channel;
  kpx::ApplicationForms app(prompts, channel);
  QCOMPARE(app.creationOrder(), (QStringList{"MainWindow", "LoadDialog", "TestConsole", "EntrySerialDialog", "BaudDialog", "KeyboardPicker", "PasswordDialog",
                                             "AdvancedSettingsDialog"}));
  // The order was checked by name above; the rows below check that each reference leads to the
  // form of that name and caption.
  const kpx::Forms& forms = app.forms();
  const struct {
    const QWidget* form;
    const char* name;
    const char* caption;
  } rows[] = {{&forms.loadDialog, "LoadDialog", "訊息"},           {&forms.console, "TestConsole", "测试-回传资料"},
              {&forms.entrySerialDialog, "EntrySerialDialog", "鲍率设定"},        {&forms.baudDialog, "BaudDialog", "鲍率设定"},
              {&forms.keyboardPicker, "KeyboardPicker", "ASCII鍵盤設定"},   {&forms.passwordDialog, "PasswordDialog", "Password"},
              {&forms.advancedSettingsDialog, "AdvancedSettingsDialog", "進階設定"}};
  for (const auto& row : rows) {
    QCOMPARE(row.form->objectName(), QString::fromLatin1(row.name));
    QCOMPARE(row.form->windowTitle(), QString::fromUtf8(row.caption));
    // Qt ends the application when the last visible window with this attribute closes. With it
    // off, a dialog left open does not keep the program running after the main window is closed.
    QVERIFY(!row.form->testAttribute(Qt::WA_QuitOnClose));
  }
  QCOMPARE(forms.mainWindow.windowTitle(), QStringLiteral("KSV R-7B52K Editor V1.0 - NU.kpx"));
}

void TestMainWindow::passwordKey_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("opens");
  // Test columns hold plain integers, so key and modifiers travel as int and are cast back when
  // the key is sent.
  const int ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
  QTest::newRow("Ctrl+Alt+P") << int(Qt::Key_P) << ctrlAlt << true;
  // Shift may be held in addition, but Ctrl and Alt are both required, as the following rows show.
  QTest::newRow("Ctrl+Alt+Shift+P") << int(Qt::Key_P) << int(ctrlAlt | Qt::ShiftModifier) << true;
  QTest::newRow("Ctrl+P") << int(Qt::Key_P) << int(Qt::ControlModifier) << false;
  QTest::newRow("Alt+P") << int(Qt::Key_P) << int(Qt::AltModifier) << false;
  QTest::newRow("P") << int(Qt::Key_P) << int(Qt::NoModifier) << false;
  QTest::newRow("Ctrl+Alt+O") << int(Qt::Key_O) << ctrlAlt << false;
}

void TestMainWindow::passwordKey() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(bool, opens);
  Fixture f;
  PasswordDialog& dialog = f.form->tools().passwordDialog();
  f.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  auto* button2 = f.form->clientArea()->findChild<QPushButton*>(QStringLiteral("Button2"));
  QVERIFY(button2);
  // The key goes to a button and not to the window itself, so the test also shows that the
  // combination works while a child control receives the keys.
  QTest::keyClick(button2, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
  // keyClick() has returned while the dialog is on screen, so the dialog must open without
  // blocking its caller. It is modal all the same.
  QCOMPARE(dialog.isVisible(), opens);
  if (opens) QVERIFY(dialog.isModal());
  // Closes the dialog so that no modal window outlives the row; for rows where it did not open
  // this changes nothing visible.
  dialog.reject();
}

void TestMainWindow::passwordDialogButtons() {
  PasswordDialog dialog;
  auto* account = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
  auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"));
  auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("Button1"));
  auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("Button2"));
  // The main window uses some of the same names, so the search is made in the dialog itself.
  QVERIFY(account && password && ok && cancel);
  QCOMPARE(dialog.size(), QSize(218, 336));
  QCOMPARE(dialog.pos(), QPoint(543, 428));
  QCOMPARE(ok->text(), QStringLiteral("確定"));
  QCOMPARE(cancel->text(), QStringLiteral("取消"));
  QCOMPARE(password->echoMode(), QLineEdit::Password);

  account->setText(QStringLiteral("admin"));
  password->setText(QStringLiteral("secret"));
  // OK leaves both texts in place, while Cancel further down empties both. The order matters:
  // after Cancel there would be nothing left for OK to keep.
  QTest::mouseClick(ok, Qt::LeftButton);
  QCOMPARE(account->text(), QStringLiteral("admin"));
  QCOMPARE(password->text(), QStringLiteral("secret"));
  QTest::mouseClick(cancel, Qt::LeftButton);
  QCOMPARE(account->text(), QString());
  QCOMPARE(password->text(), QString());

  QStringList captions;
  for (const QPushButton* button : dialog.findChildren<QPushButton*>()) captions << button->text();
  // Sorted so that the comparison does not depend on the order in which the buttons were created.
  captions.sort();
  QCOMPARE(captions, (QStringList{"Button3", "Button3", "OK", "取消", "確定"}));
  // Counted by text, not by object name, since these fields show the same text.
  int edit3Fields = 0;
  for (const QLineEdit* field : dialog.findChildren<QLineEdit*>())
    if (field->text() == QStringLiteral("Edit3")) ++edit3Fields;
  QCOMPARE(edit3Fields, 10);
}

void TestMainWindow::versionBox() {
  Fixture f;
  // Creating the window has already recorded the box about COM1. Without clearing it, there would
  // be two messages and the first would be the wrong one.
  f.prompts.messages.clear();
  f.item(QStringLiteral("N13"))->trigger();
  QCOMPARE(f.prompts.messages.size(), std::size_t{1});
  const Prompt& box = f.prompts.messages.front();
  QCOMPARE(box.caption, QStringLiteral("版本資訊"));
  QCOMPARE(box.icon, kpx::PromptIcon::None);
  const QStringList lines = box.text.split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), 6);
  QCOMPARE(lines[0], QStringLiteral("KSV R-7B52K Editor V1.0"));
  QCOMPARE(lines[2], QString());
  for (const int i : {1, 3, 4, 5}) QVERIFY(!lines[i].isEmpty());
}

// A port that cannot be opened is told in one box: the channel's text, the editor's, then the
// reason (a missing device here) and what to do.
void verifyOpenFailureBox(const std::vector<Prompt>& messages, int port) {
  // A failed check returns from this helper but not from the test that called it. A caller that
  // goes on afterwards has to ask currentTestFailed() itself.
  QCOMPARE(messages.size(), std::size_t{1});
  const QStringList lines = messages.front().text.split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), 5);
  QCOMPARE(lines[0], QStringLiteral("Can't open COM%1 (%2)!").arg(port).arg(missingDevice(port)));
  QCOMPARE(lines[1], QStringLiteral("無法開啟 COM 連接埠"));
  QCOMPARE(lines[2], QString());
  // Just the beginning is compared, so more text may follow the device path.
  QVERIFY2(lines[3].startsWith(QStringLiteral("原因：找不到裝置 %1").arg(missingDevice(port))), qPrintable(lines[3]));
  QVERIFY2(lines[4].startsWith(QStringLiteral("處理：")), qPrintable(lines[4]));
  QCOMPARE(messages.front().caption, QStringLiteral("錯誤"));
  QCOMPARE(messages.front().icon, kpx::PromptIcon::Error);
}

void TestMainWindow::startUpOpenFailureMessages() {
  Fixture f;
  verifyOpenFailureBox(f.prompts.messages, 1);
  // Stops here when the helper failed, because its return ends only the helper.
  if (QTest::currentTestFailed()) return;
  QVERIFY(!f.channel.running());
  QCOMPARE(f.form->port().portNumber(), std::uint8_t{1});
  // The port menu does not claim an open port: the check mark is on "Close", and "載入" is off.
  QVERIFY(f.item(QStringLiteral("N14"))->isChecked());
  for (const char* name : {"COM11", "COM21", "COM31", "COM41", "COM51", "COM61", "COM71", "COM81"})
    QVERIFY2(!f.item(QString::fromLatin1(name))->isChecked(), name);
  QVERIFY(!f.item(QStringLiteral("N3"))->isEnabled());
  // A new project leaves "載入" off while no port is open.
  f.form->newProject();
  QVERIFY(!f.item(QStringLiteral("N3"))->isEnabled());
}

void TestMainWindow::comMenuPopsUpPortMenu() {
  Fixture f;
  f.form->show();
  QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
  auto* portMenu = f.find<QMenu>(QStringLiteral("PopupMenu2"));
  QVERIFY(portMenu);
  QVERIFY(!portMenu->isVisible());
  f.item(QStringLiteral("COM1"))->trigger();
  // trigger() has returned with the menu open, so the menu must not block its caller. The check is
  // retried because showing it may need the event loop.
  QTRY_VERIFY(portMenu->isVisible());
  // An open popup grabs mouse and keyboard, so it is closed before the window goes away.
  portMenu->hide();
}

void TestMainWindow::choosingPortMovesCheckAndOpensChannel() {
  Fixture f;
  // Checked first, so that a machine without a free pseudo-terminal is reported as such and not as
  // a failure to open the port.
  QVERIFY(f.pty.ok());
  // Drops the box about COM1 from the start, so that an empty list afterwards means COM2 opened
  // without complaint.
  f.prompts.messages.clear();
  f.item(QStringLiteral("COM21"))->trigger();

  QVERIFY(f.prompts.messages.empty());
  QCOMPARE(f.form->port().portNumber(), std::uint8_t{2});
  QVERIFY(f.channel.running());
  // The channel opens at 19200, which is not the 9600 that ComboBox1 and ComboBox8 show at the
  // start.
  QCOMPARE(f.channel.baudRate(), 19200u);
  for (const char* name : {"COM11", "COM31", "COM41", "COM51", "COM61", "COM71", "COM81", "N14"})
    QVERIFY2(!f.item(QString::fromLatin1(name))->isChecked(), name);
  QVERIFY(f.item(QStringLiteral("COM21"))->isChecked());

  // Bytes go out through the window's operation and come back into the receive buffer.
  const std::vector<std::uint8_t> frame{0x0A, 0xAA, 0xA0};
  QVERIFY(f.form->port().sendBytes(frame));
  // The frame starts with 0x0A, a line feed. A terminal with output processing on would turn it
  // into 0x0D 0x0A, so getting the bytes back unchanged shows that the port is in raw mode.
  QCOMPARE(f.pty.read(frame.size(), std::chrono::seconds(5)), frame);
  // There is no line end after these two bytes. A terminal in line mode would hold them back, so
  // their arrival shows raw input as well.
  QVERIFY(f.pty.write({'O', 'K'}));
  // Reception runs beside the test, so the length is polled for up to five seconds.
  QVERIFY(kpx::test::waitFor([&f] { return f.channel.receivedLength() == 2; }, std::chrono::seconds(5)));
}

void TestMainWindow::choosingPortEnablesLoad_data() {
  QTest::addColumn<int>("port");
  QTest::addColumn<QByteArray>("fileModelTag");  // the project's tag as an open read it; empty: as it starts
  QTest::addColumn<bool>("loadEnabled");
  QTest::newRow("start-up project") << 2 << QByteArray() << true;
  QTest::newRow("tag 7B52, this model's") << 2 << QByteArray("7B52") << true;
  // A save writes the tag an open read when any byte of it is set: a device of this model would
  // not take a project of another.
  QTest::newRow("tag 7B53, another model's") << 2 << QByteArray("7B53") << false;
  QTest::newRow("tag 00 00 00 00: saved as this model's") << 2 << QByteArray(4, '\0') << true;
  // Nothing could answer a load on a port that did not open.
  QTest::newRow("open fails: stays disabled") << 3 << QByteArray() << false;
}

void TestMainWindow::choosingPortEnablesLoad() {
  QFETCH(int, port);
  QFETCH(QByteArray, fileModelTag);
  QFETCH(bool, loadEnabled);
  Fixture f;
  f.prompts.messages.clear();
  // Four zero bytes are not an empty array, so that row does replace the project; only the rows
  // without a tag keep the one from the start.
  if (!fileModelTag.isEmpty()) {
    // Works on a copy of the current contents and changes nothing but the tag, so the rows differ
    // in that alone. The project is in place before the port is chosen, so the load state read
    // afterwards depends on both.
    kpx::session::ProjectContents contents = f.form->project().contents();
    for (int i = 0; i < 4; ++i) contents.fileModelTag[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(fileModelTag[i]);
    f.form->project().replace(contents, QStringLiteral("tagged.kpx"), false);
  }
  // Builds the item name from the port: 2 gives 2 x 10 + 1, so COM21, and 3 gives COM31.
  f.item(QStringLiteral("COM%1").arg(port * 10 + 1))->trigger();
  QCOMPARE(f.item(QStringLiteral("N3"))->isEnabled(), loadEnabled);
  // After a failed open the check mark is on "Close": the menu does not claim the port is open.
  QCOMPARE(f.item(QStringLiteral("COM%1").arg(port * 10 + 1))->isChecked(), port != 3);
  QCOMPARE(f.item(QStringLiteral("N14"))->isChecked(), port == 3);
  // The chosen number is kept even when the opening failed.
  QCOMPARE(f.form->port().portNumber(), static_cast<std::uint8_t>(port));
  // The box from the start was cleared, so the single message expected here belongs to port 3.
  if (port == 3) verifyOpenFailureBox(f.prompts.messages, 3);
}

void TestMainWindow::closeItemClosesAndDisablesLoad() {
  Fixture f;
  f.item(QStringLiteral("COM21"))->trigger();
  // The channel must be running first, otherwise the checks after "Close" would pass without it
  // having done anything.
  QVERIFY(f.channel.running());
  QVERIFY(f.item(QStringLiteral("N3"))->isEnabled());

  f.item(QStringLiteral("N14"))->trigger();
  QVERIFY(f.item(QStringLiteral("N14"))->isChecked());
  for (const char* name : {"COM11", "COM21", "COM31", "COM41", "COM51", "COM61", "COM71", "COM81"})
    QVERIFY2(!f.item(QString::fromLatin1(name))->isChecked(), name);
  QVERIFY(!f.item(QStringLiteral("N3"))->isEnabled());
  QVERIFY(!f.channel.running());
  const std::uint8_t byte = 0x55;
  // With the port closed, sending must report failure through its result, so the caller can tell
  // that the byte did not go out.
  QVERIFY(!f.form->port().sendBytes(std::span<const std::uint8_t>(&byte, 1)));

  // Closing twice in a row is harmless; the next port item opens again.
  f.item(QStringLiteral("N14"))->trigger();
  QVERIFY(f.item(QStringLiteral("N14"))->isChecked());
  f.prompts.messages.clear();
  f.item(QStringLiteral("COM21"))->trigger();
  QVERIFY(f.prompts.messages.empty());
  QVERIFY(f.channel.running());
  // Opening a port takes the check mark off "Close", so the two states are not shown together.
  QVERIFY(!f.item(QStringLiteral("N14"))->isChecked());
}

// Creates the QApplication that widgets need before running the tests. The .moc include after it
// is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
