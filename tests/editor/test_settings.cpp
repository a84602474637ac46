// Widget tests of the device-wide settings: the transfer-setting group, EntrySerialDialog, BaudDialog, the
// advanced settings dialog and the keypad layouts.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <optional>
#include <termios.h>
#include <vector>

#include "pty_pair.h"
#include "app/forms.h"
#include "document/advanced_settings.h"
#include "document/layouts.h"
#include "document/record_editing.h"
#include "editor/main_window.h"
#include "serial/posix_port.h"
#include "serial/serial_channel.h"
#include "ui_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// All eight forms, COM1 on a pseudo-terminal so that the port can be opened and looked at.
struct Fixture {
  // Members are destroyed in reverse order, so app goes first, while the prompts and channel it
  // was built from still exist, and the pseudo-terminal goes last. Keep app below the other three.
  kpx::test::PtyPair pty;
  kpx::test::ScriptedPrompts prompts;
  kpx::serial::SerialChannel channel;
  std::unique_ptr<kpx::ApplicationForms> app;

  Fixture() {
    // The variables must be set before the forms exist, because the port is already opened while
    // app is being built: baudDialogReopensPort finds the channel running right after
    // construction. COM1 gets the slave side of the pseudo-terminal. The others get a path with no
    // device, so KPX_COM3 becomes /nonexistent/kpx-settings-com3 and no real port of the machine
    // is touched.
    for (int port = 1; port <= 8; ++port)
      qputenv(QStringLiteral("KPX_COM%1").arg(port).toLatin1(),
              port == 1 ? QByteArray::fromStdString(pty.slavePath())
                        : QStringLiteral("/nonexistent/kpx-settings-com%1").arg(port).toLatin1());
    app = std::make_unique<kpx::ApplicationForms>(prompts, channel);
  }

  MainWindow& form() const { return app->forms().mainWindow; }
  kpx::session::Project& project() const { return form().project(); }
  kpx::session::EditSession& session() const { return form().session(); }
  template <typename Change>
  void setUp(Change&& change) const {
    kpx::test::replaceProject(project(), std::forward<Change>(change));
  }
  // Looks only below the main window's client area. Actions and menus are looked up through
  // form().findChild instead. findChild gives nullptr when no child has both this type and this
  // name, so the string must match the control's object name exactly.
  template <typename T>
  T* control(const QString& name) const {
    return form().clientArea()->findChild<T*>(name);
  }
  // The search stays inside one dialog because the forms reuse object names: the baud list is
  // ComboBox2 in both serial dialogs but ComboBox8 in the main window.
  template <typename T>
  T* in(QWidget& dialog, const QString& name) const {
    return dialog.findChild<T*>(name);
  }

  // A new project with no pending changes.
  void newProject() const {
    form().newProject();
    // QVERIFY returns from this helper only. A failure here marks the test as failed, but the
    // calling test function still runs on.
    QVERIFY(!project().isModified());
  }
  // Returns a copy, so a record taken before an action can be compared with the table after it.
  // The view that table().record() gives would show the changed bytes on both sides.
  Bytes record(std::size_t index) const {
    const auto r = project().table().record(index);
    return {r.begin(), r.end()};
  }
  Bytes table() const {
    const auto t = project().table().bytes();
    return {t.begin(), t.end()};
  }
  // A stored entry: in use, named, with its SerialFormat. The project is set up with it (nothing
  // unsaved); the entry selected before is selected again.
  void storeEntry(std::size_t index, std::uint8_t serialFormat) const {
    // The index has to be read before setUp replaces the project. It is negative while nothing is
    // selected, and then no field is pressed afterwards. Tests that need the entry shown therefore
    // select it first and call storeEntry second.
    const int selected = session().currentIndex();
    setUp([&](kpx::session::ProjectContents& c) {
      // The record is a view into the table, so writing through r changes the project contents
      // directly even though r itself is const.
      const auto r = c.table.record(index);
      r[kpx::rec::kInUse] = kpx::kInUseMark;
      r[kpx::rec::kSerialFormat] = serialFormat;
      r[kpx::rec::kRecordName] = 'K';
      r[kpx::rec::kRecordName + 1] = 0;
    });
    if (selected >= 0) form().selection().nameFieldPressed(static_cast<int>(static_cast<std::size_t>(selected)), Qt::LeftButton);
  }
};

// What a user's pick does: the list changes its selection and reports the choice.
void choose(QComboBox* list, int index) {
  // setCurrentIndex alone never emits activated, which Qt keeps for user interaction, so the
  // signal is emitted by hand. Choosing the index that is already current still counts as a pick,
  // because activated is sent even when the selection does not change.
  list->setCurrentIndex(index);
  emit list->activated(index);
}

void click(QWidget& dialog, const char* button) {
  // A missing button ends only this helper, with the button's name as the failure message. The
  // calling test goes on and fails again at its next check that depends on the click.
  auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
  QVERIFY2(b, button);
  QTest::mouseClick(b, Qt::LeftButton);
}

QStringList itemTexts(const QComboBox* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
  return texts;
}

bool isRed(const QLabel* label) { return label->palette().color(QPalette::WindowText) == QColor(Qt::red); }

}  // namespace

namespace QTest {
// Byte strings print as hex in failure messages.
template <>
char* toString(const Bytes& bytes) {
  // The specialization has to stand before the first QCOMPARE of two Bytes, or the general
  // template would already have been instantiated. The bytes 0x0A 0xAA print as "0A AA", the last
  // space being trimmed. Qt Test frees the result with delete[], hence qstrdup.
  QByteArray text;
  for (const std::uint8_t b : bytes) text += QByteArray::number(b, 16).rightJustified(2, '0').toUpper() + ' ';
  return qstrdup(text.trimmed().constData());
}
}  // namespace QTest

// Qt Test runs the private slots in the order declared here, and a slot with a matching _data slot
// once per row. Every test builds its own Fixture, so no project, port or dialog state passes from
// one to the next; only the KPX_COM variables outlive a fixture, and the next one sets them again.
class TestSettings : public QObject {
  Q_OBJECT

 private slots:
  // The "傳輸設定" group.
  void groupWritesSerialFormat_data();
  void groupWritesSerialFormat();
  void groupRewritesByte3OfEntriesOnly();
  void groupFollowsTheUserNotTheProgram();
  // EntrySerialDialog.
  void entryDialogShowsAndStores_data();
  void entryDialogShowsAndStores();
  void entryDialogWithoutBaudAsksForOne();
  void entryDialogCancelAndNoSelection();
  // BaudDialog.
  void baudDialogReopensPort_data();
  void baudDialogReopensPort();
  void baudDialogWithoutBaudLeavesPortClosed();
  void serialDialogListsAsDesigned();
  // Advanced settings.
  void advancedNewProjectDefaults();
  void advancedLoopRule_data();
  void advancedLoopRule();
  void advancedNv7142Loop6();
  void advancedRoundTrip();
  void advancedUnreachableMaskShowsNoLoop();
  void advancedLedFunctionShowsLabels();
  void advancedDefaultsThenCancelOrSave();
  // Keypad layouts.
  void layoutTemplateAndPicture_data();
  void layoutTemplateAndPicture();
  void layoutMarker();
  void pictureClickSelects_data();
  void pictureClickSelects();
  void pictureRightClickOffersMenu();
  void newWithLayoutClearsFirst();
  void newWithLayoutKeepsProjectWhenSaveCancelled();
  void convertKeepsRecords();
  void convertAdvancedKeepsRecord63();
};

// --- "傳輸設定" -------------------------------------------------------------------

void TestSettings::groupWritesSerialFormat_data() {
  QTest::addColumn<int>("baud");
  QTest::addColumn<int>("parity");
  QTest::addColumn<int>("data");
  QTest::addColumn<int>("stop");
  QTest::addColumn<QString>("chosen");  // the list the user picks in
  QTest::addColumn<int>("format");
  // Worked through: baud index 5 goes to the high nibble as 0x50, stop index 1 ("1 bit") sets bit
  // 3, and 8 data bits and no parity add nothing, which gives 0x58.
  QTest::newRow("start values") << 5 << 0 << 0 << 1 << "ComboBox8" << 0x58;
  // A list without a selection counts as its first item: parity -1 gives the same 0x58 as parity 0
  // in the row above.
  QTest::newRow("parity without selection") << 5 << -1 << 0 << 1 << "ComboBox6" << 0x58;
  // Baud index 8 gives 0x80, even parity 3, 7 data bits 0x04 and stop index 0 ("2 bits") nothing,
  // together 0x87. The parity code is not the list index: index 1 is written as 2 and index 2 as
  // 3.
  QTest::newRow("38400 even 7 2") << 8 << 2 << 1 << 0 << "ComboBox5" << 0x87;
  QTest::newRow("1200 odd 8 1") << 0 << 1 << 0 << 1 << "ComboBox7" << 0x0A;
  QTest::newRow("data bits without selection") << 7 << 0 << -1 << 1 << "ComboBox8" << 0x78;
}

void TestSettings::groupWritesSerialFormat() {
  QFETCH(int, baud);
  QFETCH(int, parity);
  QFETCH(int, data);
  QFETCH(int, stop);
  QFETCH(QString, chosen);
  QFETCH(int, format);
  Fixture f;
  f.newProject();
  const std::pair<const char*, int> lists[] = {{"ComboBox8", baud}, {"ComboBox5", parity}, {"ComboBox6", data},
                                                {"ComboBox7", stop}};
  // Setting the lists from the program writes no format. The entries change only with the pick
  // below, which must then combine the values of all four lists and not just the one picked in.
  // Over the rows each of the four lists serves as the trigger.
  for (const auto& [name, index] : lists) f.control<QComboBox>(QString::fromLatin1(name))->setCurrentIndex(index);
  auto* list = f.control<QComboBox>(chosen);
  choose(list, list->currentIndex());
  for (std::size_t i = 0; i < kpx::kEntryCount; ++i)
    QCOMPARE(int(f.project().table().record(i)[kpx::rec::kSerialFormat]), format);
}

void TestSettings::groupRewritesByte3OfEntriesOnly() {
  Fixture f;
  f.newProject();
  f.storeEntry(2, 0x00);
  f.storeEntry(62, 0x31);
  Bytes expected = f.table();
  // Index 8 gives 0x80 and the start value "1 bit" adds 0x08, so 0x88 is expected. The two entries
  // stored above hold 0x00 and 0x31, so a record that was skipped would show.
  choose(f.control<QComboBox>(QStringLiteral("ComboBox8")), 8);  // 38400, the rest at their start values
  // Byte 3 of records 0..62, in use or not, and nothing else; record 63 keeps its device block.
  for (std::size_t i = 0; i < kpx::kEntryCount; ++i) expected[kpx::kRecordSize * i + kpx::rec::kSerialFormat] = 0x88;
  QCOMPARE(f.table(), expected);
}

void TestSettings::groupFollowsTheUserNotTheProgram() {
  Fixture f;
  f.newProject();
  f.storeEntry(1, 0x0A);
  auto* baud = f.control<QComboBox>(QStringLiteral("ComboBox8"));
  // Lists set by the program (an opened project brings its own) leave every entry's format alone.
  baud->setCurrentIndex(0);
  // This also moves the stop bits to "2 bits", which is why bit 3 is clear in the 0x10 expected
  // after the key press: baud index 1 in the high nibble and nothing else.
  f.control<QComboBox>(QStringLiteral("ComboBox7"))->setCurrentIndex(0);
  QCOMPARE(int(f.project().table().record(1)[kpx::rec::kSerialFormat]), 0x0A);
  // A key press in the list is a choice: 1800 (index 1), parity none, 8 bits, 2 bits.
  baud->setFocus();
  QTest::keyClick(baud, Qt::Key_Down);
  QCOMPARE(baud->currentIndex(), 1);
  QCOMPARE(int(f.project().table().record(1)[kpx::rec::kSerialFormat]), 0x10);
  // Record 40 was never stored. A choice in the group reaches unused entries as well as used ones.
  QCOMPARE(int(f.project().table().record(40)[kpx::rec::kSerialFormat]), 0x10);
}

// --- EntrySerialDialog ---------------------------------------------------------------------------

void TestSettings::entryDialogShowsAndStores_data() {
  QTest::addColumn<int>("format");
  QTest::addColumn<int>("baud");
  QTest::addColumn<int>("parity");
  QTest::addColumn<int>("data");
  QTest::addColumn<int>("stop");
  // The format byte after the data bits were turned over: baud index in the high nibble, stop bits
  // bit 3, data bits bit 2, parity in bits 0 and 1 (2 odd, 3 even).
  QTest::addColumn<int>("stored");
  // The parity list keeps its previous selection ("偶数(Even)" here) for the code 1 no list writes.
  QTest::newRow("9600 none 8 1") << 0x58 << 5 << 0 << 0 << 1 << 0x5C;
  // 0x87 has bit 2 set, so the dialog shows "7 bits". Turning it to "8 bits" clears that bit and
  // leaves 0x83.
  QTest::newRow("38400 even 7 2") << 0x87 << 8 << 2 << 1 << 0 << 0x83;
  QTest::newRow("1200 odd 8 1") << 0x0A << 0 << 1 << 0 << 1 << 0x0E;
  // 0x75 reads as baud index 7, "2 bits" and "7 bits", with parity code 1. The list stays on index
  // 2, and storing writes that as code 3, so the parity bits change together with bit 2: 0x70 plus
  // 3 is 0x73.
  QTest::newRow("parity code 1") << 0x75 << 7 << 2 << 1 << 0 << 0x73;
}

void TestSettings::entryDialogShowsAndStores() {
  QFETCH(int, format);
  QFETCH(int, baud);
  QFETCH(int, parity);
  QFETCH(int, data);
  QFETCH(int, stop);
  QFETCH(int, stored);
  Fixture f;
  f.newProject();
  EntrySerialDialog& dialog = f.app->forms().entrySerialDialog;
  // Gives the parity list a known selection before the dialog opens. Only the row with parity code
  // 1 depends on it; the other rows bring a code that replaces it.
  f.in<QComboBox>(dialog, QStringLiteral("ComboBox1"))->setCurrentIndex(2);
  f.form().selection().nameFieldPressed(static_cast<int>(6), Qt::LeftButton);
  f.storeEntry(6, static_cast<std::uint8_t>(format));
  const Bytes before = f.table();

  // The dialog is modal, but the call returns while it is open, so the test can go on to read its
  // lists and press its buttons.
  f.form().settings().showEntrySerialDialog();
  QVERIFY(dialog.isVisible());
  QVERIFY(dialog.isModal());
  QCOMPARE(f.in<QComboBox>(dialog, QStringLiteral("ComboBox2"))->currentIndex(), baud);
  QCOMPARE(f.in<QComboBox>(dialog, QStringLiteral("ComboBox1"))->currentIndex(), parity);
  QCOMPARE(f.in<QComboBox>(dialog, QStringLiteral("ComboBox3"))->currentIndex(), data);
  QCOMPARE(f.in<QComboBox>(dialog, QStringLiteral("ComboBox4"))->currentIndex(), stop);

  // Turning the data bits over and storing changes bit 2 of this entry's format alone.
  auto* dataBits = f.in<QComboBox>(dialog, QStringLiteral("ComboBox3"));
  // Index 0 is "8 bits" and 1 is "7 bits", so 1 - data always picks the other one.
  dataBits->setCurrentIndex(1 - data);
  click(dialog, "Button1");
  QVERIFY(!dialog.isVisible());
  Bytes expected = before;
  expected[kpx::kRecordSize * 6 + kpx::rec::kSerialFormat] = static_cast<std::uint8_t>(stored);
  // The whole table is compared, not just the entry, so a store that touched a neighbouring record
  // or another byte of record 6 would fail here.
  QCOMPARE(f.table(), expected);
  // The main window shows the new format as two upper-case hex digits with a leading zero, so 0x0E
  // must read "0E".
  QCOMPARE(f.control<QLineEdit>(QStringLiteral("Edit98"))->text(), QStringLiteral("%1").arg(stored, 2, 16, QLatin1Char('0')).toUpper());
  QVERIFY(f.prompts.messages.empty());
}

void TestSettings::entryDialogWithoutBaudAsksForOne() {
  Fixture f;
  f.newProject();
  f.form().selection().nameFieldPressed(static_cast<int>(3), Qt::LeftButton);
  f.storeEntry(3, 0xFF);
  EntrySerialDialog& dialog = f.app->forms().entrySerialDialog;
  f.form().settings().showEntrySerialDialog();
  auto* baud = f.in<QComboBox>(dialog, QStringLiteral("ComboBox2"));
  QCOMPARE(baud->currentIndex(), -1);  // baud index 15 names no rate

  click(dialog, "Button1");
  // With no baud chosen, Button1 only reports the problem: the dialog stays open for another try
  // and the entry keeps its old byte.
  QCOMPARE(f.prompts.messages.size(), std::size_t{1});
  QCOMPARE(f.prompts.messages[0].text, QStringLiteral("请选择鲍率"));
  QCOMPARE(f.prompts.messages[0].caption, QStringLiteral("Error"));
  QVERIFY(dialog.isVisible());
  QCOMPARE(int(f.project().table().record(3)[kpx::rec::kSerialFormat]), 0xFF);

  // Only the high nibble is new. The other lists already show what the low nibble F stands for (1
  // stop bit, 7 data bits, even), so storing them again turns 0xFF into 0x7F.
  baud->setCurrentIndex(7);
  click(dialog, "Button1");
  QVERIFY(!dialog.isVisible());
  QCOMPARE(int(f.project().table().record(3)[kpx::rec::kSerialFormat]), 0x7F);  // 19200, even, 7 bits, 1 bit
}

void TestSettings::entryDialogCancelAndNoSelection() {
  Fixture f;
  f.newProject();
  EntrySerialDialog& dialog = f.app->forms().entrySerialDialog;
  // No entry selected yet: nothing opens, nothing is written.
  const Bytes untouched = f.table();
  f.form().settings().showEntrySerialDialog();
  QVERIFY(!dialog.isVisible());
  QCOMPARE(f.table(), untouched);

  f.form().selection().nameFieldPressed(static_cast<int>(10), Qt::LeftButton);
  f.storeEntry(10, 0x58);
  const Bytes before = f.table();
  f.form().settings().showEntrySerialDialog();
  // Had this reached the table, 0x58 would have become 0x08. Button2 has to drop the changed list,
  // so the table must equal the copy taken before the dialog opened.
  f.in<QComboBox>(dialog, QStringLiteral("ComboBox2"))->setCurrentIndex(0);
  click(dialog, "Button2");
  QVERIFY(!dialog.isVisible());
  QCOMPARE(f.table(), before);
}

// --- BaudDialog ----------------------------------------------------------------------------------

void TestSettings::baudDialogReopensPort_data() {
  QTest::addColumn<int>("baud");
  QTest::addColumn<int>("parity");
  QTest::addColumn<int>("data");
  QTest::addColumn<int>("stop");
  QTest::addColumn<uint>("rate");
  QTest::addColumn<int>("byteSize");
  QTest::addColumn<int>("parityCode");
  // The port's codes differ from the list positions for stop bits: list index 1 ("1 bit") is code
  // 0 and index 0 ("2 bits") is code 2. Parity codes equal the list index, and data index 0 or 1
  // gives a byte size of 8 or 7.
  QTest::addColumn<int>("stopCode");
  QTest::newRow("start values") << 7 << 0 << 0 << 1 << 19200u << 8 << 0 << 0;
  QTest::newRow("2 stop bits") << 5 << 0 << 0 << 0 << 9600u << 8 << 0 << 2;
  QTest::newRow("odd 7 bits") << 8 << 1 << 1 << 1 << 38400u << 7 << 1 << 0;
  QTest::newRow("even, 1800, 2 stop bits") << 1 << 2 << 0 << 0 << 1800u << 8 << 2 << 2;
}

void TestSettings::baudDialogReopensPort() {
  QFETCH(int, baud);
  QFETCH(int, parity);
  QFETCH(int, data);
  QFETCH(int, stop);
  QFETCH(uint, rate);
  QFETCH(int, byteSize);
  QFETCH(int, parityCode);
  QFETCH(int, stopCode);
  Fixture f;
  QVERIFY(f.pty.ok());
  // The port must be open before the dialog is used; otherwise the same check after Button1 would
  // show a first opening instead of a reopening.
  QVERIFY(f.channel.running());
  BaudDialog& dialog = f.app->forms().baudDialog;
  QCOMPARE(f.in<QComboBox>(dialog, QStringLiteral("ComboBox2"))->currentText(), QStringLiteral("19200"));
  dialog.show();
  const std::pair<const char*, int> lists[] = {{"ComboBox2", baud}, {"ComboBox1", parity}, {"ComboBox3", data},
                                                {"ComboBox4", stop}};
  for (const auto& [name, index] : lists) f.in<QComboBox>(dialog, QString::fromLatin1(name))->setCurrentIndex(index);
  click(dialog, "Button1");
  QVERIFY(!dialog.isVisible());

  QVERIFY(f.channel.running());
  // These are the settings the channel was given. They are checked apart from the terminal's own
  // state below, since a pseudo-terminal cannot show the byte size and parity.
  const kpx::serial::LineSettings& line = f.channel.settings();
  QCOMPARE(line.baud, std::uint32_t{rate});
  QCOMPARE(int(line.byteSize), byteSize);
  QCOMPARE(int(line.parity), parityCode);
  QCOMPARE(int(line.stopBits), stopCode);
  QCOMPARE(f.app->forms().console.findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(), QString::number(rate));
  // The line as the tty holds it (the master side reports the slave's settings). A pseudo-terminal
  // always keeps 8 bits without parity, so only the rate and the stop bits can be seen there.
  termios tio{};
  QCOMPARE(::tcgetattr(f.pty.masterFd(), &tio), 0);
  QCOMPARE((tio.c_cflag & CSTOPB) != 0, stopCode == kpx::serial::kStopTwo);
  QCOMPARE(kpx::serial::readBaudRate(f.pty.masterFd()), std::optional<std::uint32_t>(rate));
  // And the reopened port carries bytes.
  const std::uint8_t probe[] = {0x0A, 0xAA, 0xA0};
  // Sending through the main window's port and reading on the master side proves that the reopened
  // channel is still connected to this pseudo-terminal. The read waits up to two seconds.
  QVERIFY(f.form().port().sendBytes(probe));
  QCOMPARE(f.pty.read(3, std::chrono::milliseconds(2000)), (Bytes{0x0A, 0xAA, 0xA0}));
}

void TestSettings::baudDialogWithoutBaudLeavesPortClosed() {
  Fixture f;
  BaudDialog& dialog = f.app->forms().baudDialog;
  auto* baudField = f.app->forms().console.findChild<QLineEdit*>(QStringLiteral("Edit2"));
  // Filled beforehand so that the check for an empty field proves the dialog cleared it, and does
  // not pass merely because nothing was ever written there.
  baudField->setText(QStringLiteral("19200"));
  dialog.show();
  // Index -1 names no rate. Unlike the entry dialog, this one does not refuse: Button1 closes the
  // running port, opens none in its place and empties the console's rate field.
  f.in<QComboBox>(dialog, QStringLiteral("ComboBox2"))->setCurrentIndex(-1);
  click(dialog, "Button1");
  QVERIFY(!f.channel.running());
  QVERIFY(baudField->text().isEmpty());

  // "取消" changes nothing: the port stays closed.
  dialog.show();
  f.in<QComboBox>(dialog, QStringLiteral("ComboBox2"))->setCurrentIndex(3);
  click(dialog, "Button2");
  QVERIFY(!dialog.isVisible());
  QVERIFY(!f.channel.running());
}

// Both serial settings dialogs keep their designed Simplified Chinese captions over the lists'
// items, in the order the lists' values take; the start positions are 19200 (and 8N1 for the
// baud dialog).
void TestSettings::serialDialogListsAsDesigned() {
  Fixture f;
  // The order matters beyond display, because a position in this list is the number stored in the
  // high nibble of an entry's format: "9600" is index 5, as in 0x58.
  const QStringList bauds{"1200", "1800", "2400", "4800", "7200", "9600", "14400", "19200", "38400"};
  // A failing QCOMPARE in the lambda returns from the lambda only. The callers therefore ask
  // currentTestFailed() after each call and stop there themselves.
  const auto check = [&](QWidget& dialog) {
    QCOMPARE(itemTexts(f.in<QComboBox>(dialog, QStringLiteral("ComboBox2"))), bauds);
    QCOMPARE(itemTexts(f.in<QComboBox>(dialog, QStringLiteral("ComboBox1"))),
             (QStringList{QString::fromUtf8("无(None)"), QString::fromUtf8("奇数(Odd)"), QString::fromUtf8("偶数(Even)")}));
    QCOMPARE(itemTexts(f.in<QComboBox>(dialog, QStringLiteral("ComboBox3"))), (QStringList{"8 bits", "7 bits"}));
    QCOMPARE(itemTexts(f.in<QComboBox>(dialog, QStringLiteral("ComboBox4"))), (QStringList{"2 bits", "1 bit"}));
    QCOMPARE(f.in<QComboBox>(dialog, QStringLiteral("ComboBox2"))->currentText(), QStringLiteral("19200"));
  };
  check(f.app->forms().entrySerialDialog);
  if (QTest::currentTestFailed()) return;
  BaudDialog& baud = f.app->forms().baudDialog;
  check(baud);
  if (QTest::currentTestFailed()) return;
  QCOMPARE(f.in<QComboBox>(baud, QStringLiteral("ComboBox1"))->currentText(), QString::fromUtf8("无(None)"));
  QCOMPARE(f.in<QComboBox>(baud, QStringLiteral("ComboBox3"))->currentText(), QStringLiteral("8 bits"));
  QCOMPARE(f.in<QComboBox>(baud, QStringLiteral("ComboBox4"))->currentText(), QStringLiteral("1 bit"));
}

// --- Advanced settings ------------------------------------------------------------

void TestSettings::advancedNewProjectDefaults() {
  Fixture f;
  f.newProject();
  AdvancedSettingsDialog& dialog = f.app->forms().advancedSettingsDialog;
  f.form().settings().showAdvancedSettings();
  QVERIFY(dialog.isVisible());
  QVERIFY(dialog.isModal());
  QCOMPARE(dialog.windowTitle(), QStringLiteral("進階設定"));
  const std::pair<const char*, const char*> shown[] = {
      {"cmbIdSetting", "無"},    {"cmbLockSetting", "關閉"}, {"cmbLedFunc", "關閉"}, {"cmbLedDisplay", "同步燈"},
      {"cmbLed1Model", "型號"},  {"cmbLed1Id", "ID"},        {"cmbLed1Loop", "迴路"},  {"cmbLed4Model", "型號"},
      {"cmbLed4Id", "ID"},       {"cmbLed4Loop", "迴路"},
  };
  for (const auto& [name, text] : shown)
    QCOMPARE(f.in<QComboBox>(dialog, QString::fromLatin1(name))->currentText(), QString::fromUtf8(text));

  const QStringList ids = itemTexts(f.in<QComboBox>(dialog, QStringLiteral("cmbIdSetting")));
  // One item for "none" plus the IDs 0 to 31. Item i stands for ID i - 1, shown in decimal and
  // hex, so item 16 is "15 (0F)".
  QCOMPARE(ids.size(), 33);
  QCOMPARE(ids.mid(0, 3), (QStringList{"無", "0 (00)", "1 (01)"}));
  QCOMPARE(ids.mid(16, 2), (QStringList{"15 (0F)", "16 (10)"}));
  QCOMPARE(ids.last(), QStringLiteral("31 (1F)"));
  // The units' ID lists begin with the caption "ID" instead of "無", so the first item is left out
  // on both sides of the comparison.
  QCOMPARE(itemTexts(f.in<QComboBox>(dialog, QStringLiteral("cmbLed3Id"))).mid(1), ids.mid(1));
  QCOMPARE(itemTexts(f.in<QComboBox>(dialog, QStringLiteral("cmbLed2Model"))),
           (QStringList{"型號", "QL-A410T", "QL-B620T", "QL-C730T", "QL-E840T", "NV-7142", "MV-3307"}));
  QCOMPARE(itemTexts(f.in<QComboBox>(dialog, QStringLiteral("cmbLedDisplay"))), (QStringList{"同步燈", "反向燈"}));
  QCOMPARE(itemTexts(f.in<QComboBox>(dialog, QStringLiteral("cmbLockSetting"))), (QStringList{"關閉", "啟動"}));
  QCOMPARE(itemTexts(f.in<QComboBox>(dialog, QStringLiteral("cmbLedFunc"))), (QStringList{"關閉", "啟動"}));
  // While no model is chosen the loop list still offers loop 1 below its caption.
  QCOMPARE(itemTexts(f.in<QComboBox>(dialog, QStringLiteral("cmbLed1Loop"))), (QStringList{"迴路", "1"}));
  click(dialog, "btnCancel");
  QVERIFY(!dialog.isVisible());
}

void TestSettings::advancedLoopRule_data() {
  QTest::addColumn<QString>("model");
  QTest::addColumn<int>("loops");
  QTest::newRow("NV-7142") << "NV-7142" << 10;
  QTest::newRow("QL-E840T") << "QL-E840T" << 2;
  QTest::newRow("QL-A410T") << "QL-A410T" << 1;
  QTest::newRow("MV-3307") << "MV-3307" << 1;
  QTest::newRow("型號") << "型號" << 1;
}

void TestSettings::advancedLoopRule() {
  QFETCH(QString, model);
  QFETCH(int, loops);
  Fixture f;
  f.newProject();
  AdvancedSettingsDialog& dialog = f.app->forms().advancedSettingsDialog;
  f.form().settings().showAdvancedSettings();
  // Start from another model with a loop chosen, so that the list must really be rebuilt.
  const QString previous = model == QStringLiteral("NV-7142") ? QStringLiteral("QL-E840T") : QStringLiteral("NV-7142");
  auto* models = f.in<QComboBox>(dialog, QStringLiteral("cmbLed3Model"));
  models->setCurrentIndex(models->findText(previous));
  // Index 2 exists for either previous model, since one offers ten loops and the other two. A
  // reset to the caption is thus a real change when the model is switched.
  f.in<QComboBox>(dialog, QStringLiteral("cmbLed3Loop"))->setCurrentIndex(2);
  models->setCurrentIndex(models->findText(model));
  QStringList expected{QStringLiteral("迴路")};
  for (int n = 1; n <= loops; ++n) expected << QString::number(n);
  auto* loop = f.in<QComboBox>(dialog, QStringLiteral("cmbLed3Loop"));
  QCOMPARE(itemTexts(loop), expected);
  // Changing the model rebuilds the loop list and drops the chosen loop, even if the new model has
  // a loop of the same number.
  QCOMPARE(loop->currentIndex(), 0);
  // The other units keep their own loop lists.
  QCOMPARE(itemTexts(f.in<QComboBox>(dialog, QStringLiteral("cmbLed2Loop"))), (QStringList{"迴路", "1"}));
  click(dialog, "btnCancel");
}

void TestSettings::advancedNv7142Loop6() {
  Fixture f;
  f.newProject();
  const Bytes before = f.record(kpx::kDeviceSettingsIndex);
  AdvancedSettingsDialog& dialog = f.app->forms().advancedSettingsDialog;
  f.form().settings().showAdvancedSettings();
  f.in<QComboBox>(dialog, QStringLiteral("cmbLed2Model"))->setCurrentIndex(5);  // NV-7142
  auto* loop = f.in<QComboBox>(dialog, QStringLiteral("cmbLed2Loop"));
  // The caption and loops 1 to 10.
  QCOMPARE(loop->count(), 11);
  loop->setCurrentIndex(loop->findText(QStringLiteral("6")));
  click(dialog, "btnSave");
  QVERIFY(!dialog.isVisible());

  Bytes expected = before;
  // Units count from 0 in the table and from 1 in the control names, so cmbLed2 belongs to unit 1.
  const std::size_t unit = kpx::dev::ledUnitOffset(1);
  expected[unit + kpx::dev::kLedModel] = 0x4B;
  // The loop is stored as a bit mask over two bytes, not as a number. Loop 5 is 0x0010 (see
  // advancedDefaultsThenCancelOrSave), while loop 6 is 0x0100: the mask goes on in the high byte
  // and does not use the next bit of the low one.
  expected[unit + kpx::dev::kLedLoopHigh] = 0x01;
  expected[unit + kpx::dev::kLedLoopLow] = 0x00;
  // Everything else in record 63 must stay as it was, including this unit's ID, for which nothing
  // was chosen.
  QCOMPARE(f.record(kpx::kDeviceSettingsIndex), expected);
  QVERIFY(f.project().isModified());  // a change of record 63 is a change of the project
}

void TestSettings::advancedRoundTrip() {
  Fixture f;
  f.newProject();
  AdvancedSettingsDialog& dialog = f.app->forms().advancedSettingsDialog;
  f.form().settings().showAdvancedSettings();
  auto* model = f.in<QComboBox>(dialog, QStringLiteral("cmbLed1Model"));
  model->setCurrentIndex(model->findText(QStringLiteral("QL-E840T")));
  // The model has to be chosen first. Its change rebuilds the loop list, and item 2 exists only
  // after that; in the reverse order the loop would be lost.
  f.in<QComboBox>(dialog, QStringLiteral("cmbLed1Loop"))->setCurrentIndex(2);
  // Item 32 is ID 31, because item 0 is the caption.
  f.in<QComboBox>(dialog, QStringLiteral("cmbLed1Id"))->setCurrentIndex(32);
  f.in<QComboBox>(dialog, QStringLiteral("cmbIdSetting"))->setCurrentIndex(1);
  f.in<QComboBox>(dialog, QStringLiteral("cmbLockSetting"))->setCurrentIndex(1);
  click(dialog, "btnSave");

  // The lists are set by something else in between, then the dialog opens on the table again.
  model->setCurrentIndex(0);
  f.in<QComboBox>(dialog, QStringLiteral("cmbIdSetting"))->setCurrentIndex(5);
  f.form().settings().showAdvancedSettings();
  QCOMPARE(model->currentText(), QStringLiteral("QL-E840T"));
  // Putting the model back to its caption above cut the loop list to loop 1. "2" can only be shown
  // if the dialog, on opening, sets the model and rebuilds the list before it selects the loop.
  QCOMPARE(f.in<QComboBox>(dialog, QStringLiteral("cmbLed1Loop"))->currentText(), QStringLiteral("2"));
  QCOMPARE(f.in<QComboBox>(dialog, QStringLiteral("cmbLed1Id"))->currentText(), QStringLiteral("31 (1F)"));
  QCOMPARE(f.in<QComboBox>(dialog, QStringLiteral("cmbIdSetting"))->currentText(), QStringLiteral("0 (00)"));
  QCOMPARE(f.in<QComboBox>(dialog, QStringLiteral("cmbLockSetting"))->currentText(), QStringLiteral("啟動"));
  const auto device = f.project().table().deviceSettings();
  // ID 0 is a real ID and is stored as 0. "無" is stored as kpx::kEmptyByte, so the two must not be
  // mixed up.
  QCOMPARE(int(device[kpx::dev::kIdSetting]), 0);
  QCOMPARE(int(device[kpx::dev::kLockSetting]), 1);
  click(dialog, "btnCancel");
}

void TestSettings::advancedUnreachableMaskShowsNoLoop() {
  Fixture f;
  f.newProject();
  // Written straight into the table, since the dialog's own lists cannot produce this combination
  // of model and loop mask.
  f.setUp([](kpx::session::ProjectContents& c) {
    const auto device = c.table.deviceSettings();
    const std::size_t unit = kpx::dev::ledUnitOffset(0);
    device[unit + kpx::dev::kLedModel] = 0x60;  // QL-A410T offers loop "1" only
    device[unit + kpx::dev::kLedLoopHigh] = 0x01;
    device[unit + kpx::dev::kLedLoopLow] = 0x00;
    device[kpx::dev::kLedDisplay] = 0x07;  // no such display mode
  });
  AdvancedSettingsDialog& dialog = f.app->forms().advancedSettingsDialog;
  f.form().settings().showAdvancedSettings();
  QCOMPARE(f.in<QComboBox>(dialog, QStringLiteral("cmbLed1Model"))->currentText(), QStringLiteral("QL-A410T"));
  // A stored value that matches no item leaves the list without a selection. Index 0 would wrongly
  // read as "no loop set".
  QCOMPARE(f.in<QComboBox>(dialog, QStringLiteral("cmbLed1Loop"))->currentIndex(), -1);
  QCOMPARE(f.in<QComboBox>(dialog, QStringLiteral("cmbLedDisplay"))->currentIndex(), -1);
  click(dialog, "btnCancel");
}

void TestSettings::advancedLedFunctionShowsLabels() {
  Fixture f;
  f.newProject();
  const QString names[] = {"lblLed1", "lblLed2", "lblLed3", "lblLed4", "lblLedS"};
  // isHidden() is used because the main window is never shown in this test: isVisible() would be
  // false for every label, whether or not the program had shown it.
  for (const QString& name : names) QVERIFY2(f.control<QLabel>(name)->isHidden(), qPrintable(name));

  AdvancedSettingsDialog& dialog = f.app->forms().advancedSettingsDialog;
  f.form().settings().showAdvancedSettings();
  f.in<QComboBox>(dialog, QStringLiteral("cmbLedFunc"))->setCurrentIndex(1);
  // Only unit 2 gets a model, so only lblLed2 may turn red. The other unit labels appear with it
  // but stay white.
  f.in<QComboBox>(dialog, QStringLiteral("cmbLed2Model"))->setCurrentIndex(1);
  click(dialog, "btnSave");
  QCOMPARE(int(f.project().table().deviceSettings()[kpx::dev::kLedFunction]), 1);
  for (const QString& name : names) QVERIFY2(!f.control<QLabel>(name)->isHidden(), qPrintable(name));
  QVERIFY(isRed(f.control<QLabel>(QStringLiteral("lblLed2"))));
  for (const char* free : {"lblLed1", "lblLed3", "lblLed4"})
    QCOMPARE(f.control<QLabel>(QString::fromLatin1(free))->palette().color(QPalette::WindowText), QColor(Qt::white));
}

void TestSettings::advancedDefaultsThenCancelOrSave() {
  Fixture f;
  f.newProject();
  // A configured device: every unit, the ID, lock, LED function and display set.
  f.setUp([](kpx::session::ProjectContents& c) {
    const auto device = c.table.deviceSettings();
    for (std::size_t i = 0; i < kpx::dev::kLedUnitCount; ++i) {
      const std::size_t unit = kpx::dev::ledUnitOffset(i);
      device[unit + kpx::dev::kLedModel] = 0x4B;
      device[unit + kpx::dev::kLedId] = static_cast<std::uint8_t>(i + 3);
      device[unit + kpx::dev::kLedLoopHigh] = 0x00;
      device[unit + kpx::dev::kLedLoopLow] = 0x10;
    }
    device[kpx::dev::kIdSetting] = 9;
    device[kpx::dev::kLockSetting] = device[kpx::dev::kLedFunction] = device[kpx::dev::kLedDisplay] = 1;
    // The joint setting is not among the values that the default button resets. It is set here so
    // that the last comparison, which starts from the configured record, proves that saving the
    // defaults keeps it.
    device[kpx::dev::kJointSetting] = kpx::dev::kJointSwitch;
  });
  const Bytes configured = f.record(kpx::kDeviceSettingsIndex);

  AdvancedSettingsDialog& dialog = f.app->forms().advancedSettingsDialog;
  f.form().settings().showAdvancedSettings();
  QCOMPARE(f.in<QComboBox>(dialog, QStringLiteral("cmbLed4Loop"))->currentText(), QStringLiteral("5"));
  click(dialog, "btnDefaultValue");
  for (const char* name : {"cmbLed1Model", "cmbLed3Id", "cmbLed4Loop", "cmbIdSetting", "cmbLedFunc"})
    QCOMPARE(f.in<QComboBox>(dialog, QString::fromLatin1(name))->currentIndex(), 0);
  // Resetting the model also shrinks the loop list back to the caption and loop 1.
  QCOMPARE(f.in<QComboBox>(dialog, QStringLiteral("cmbLed4Loop"))->count(), 2);
  click(dialog, "btnCancel");
  // The default button changes the lists only. The table is written by btnSave alone, so
  // cancelling must leave record 63 exactly as configured.
  QCOMPARE(f.record(kpx::kDeviceSettingsIndex), configured);

  // The same defaults saved: the edited bytes go back to "none" and 0, every other byte is kept.
  f.form().settings().showAdvancedSettings();
  click(dialog, "btnDefaultValue");
  click(dialog, "btnSave");
  Bytes expected = configured;
  // The units lie one after another, so the offset of the unit after the last marks the end of the
  // range. Model, ID and both loop bytes of each unit become empty.
  for (std::size_t b = kpx::dev::ledUnitOffset(0); b < kpx::dev::ledUnitOffset(kpx::dev::kLedUnitCount); ++b)
    expected[b] = kpx::kEmptyByte;
  expected[kpx::dev::kIdSetting] = kpx::kEmptyByte;
  expected[kpx::dev::kLockSetting] = expected[kpx::dev::kLedFunction] = expected[kpx::dev::kLedDisplay] = 0;
  QCOMPARE(f.record(kpx::kDeviceSettingsIndex), expected);
}

// --- Keypad layouts ---------------------------------------------------------------

void TestSettings::layoutTemplateAndPicture_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<int>("keys");
  QTest::addColumn<Bytes>("firstArea");  // key area of key 1, x1 y1 x2 y2
  QTest::newRow("1 x 3") << "N1x31" << 3 << Bytes{0x4D, 0xBF, 0xBF, 0xEE};
  QTest::newRow("2 x 3") << "N2x31" << 6 << Bytes{0x28, 0xBF, 0x7F, 0xEE};
  QTest::newRow("2 x 4") << "N2x41" << 8 << Bytes{0x28, 0xCA, 0x79, 0xEA};
  QTest::newRow("3 x 3") << "N3x31" << 9 << Bytes{0x28, 0xBF, 0x53, 0xEE};
  QTest::newRow("3 x 4") << "N3x41" << 12 << Bytes{0x28, 0xCA, 0x53, 0xEA};
}

void TestSettings::layoutTemplateAndPicture() {
  QFETCH(QString, item);
  QFETCH(int, keys);
  QFETCH(Bytes, firstArea);
  Fixture f;
  // The window must be shown and active for the focus check further down:
  // QApplication::focusWidget() gives nothing while no window of the program is active.
  f.form().show();
  QVERIFY(QTest::qWaitForWindowActive(&f.form()));
  f.form().findChild<QAction*>(item)->trigger();  // the hidden menu item still runs its command

  QCOMPARE(f.project().keyCount(), keys);
  const auto layoutTemplate = kpx::layouts::templateFor(keys);
  QCOMPARE(f.record(kpx::kDeviceSettingsIndex), Bytes(layoutTemplate.begin(), layoutTemplate.end()));
  const auto device = f.project().table().deviceSettings();
  QCOMPARE(Bytes(device.begin() + kpx::dev::kKeyAreas, device.begin() + kpx::dev::kKeyAreas + 4), firstArea);
  // Start of the area group behind the last key. It has to be empty, so that no key is left over
  // from a larger layout. The twelve-key layout is left out of this check, as no thirteenth key
  // area is expected.
  const std::size_t afterLast = kpx::dev::kKeyAreas + kpx::dev::kKeyAreaGroupSize * static_cast<std::size_t>(keys);
  if (keys < 12) QCOMPARE(Bytes(device.begin() + afterLast, device.begin() + afterLast + 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  QCOMPARE(kpx::recordName(device), std::string_view("KSV640"));

  // Of the pictures for all key counts, only the one for the current layout may be shown.
  for (const int n : kpx::layouts::kKeyCounts)
    QCOMPARE(f.control<QLabel>(QStringLiteral("p%1k").arg(n))->isHidden(), n != keys);
  QCOMPARE(f.session().currentIndex(), 0);
  QCOMPARE(QApplication::focusWidget(), f.form().nameFields()[0]);
  // Key 1 is marked: the marker has the layout's size at key 1's offsets.
  const auto layout = kpx::layouts::layoutFor(keys);
  auto* marker = f.control<QLabel>(QStringLiteral("Image3"));
  QCOMPARE(marker->geometry(), QRect(layout->x[0] + kpx::layouts::kMarkerLeft, layout->y[0] + kpx::layouts::kMarkerTop,
                                     layout->markerWidth, layout->markerHeight));
}

void TestSettings::layoutMarker() {
  Fixture f;
  f.form().layouts().newProject(8);
  auto* marker = f.control<QLabel>(QStringLiteral("Image3"));
  QCOMPARE(marker->size(), QSize(42, 28));
  f.form().selection().nameFieldPressed(static_cast<int>(4), Qt::LeftButton);
  QCOMPARE(marker->pos(), QPoint(559, 86));
  // Index 8 is the first entry without a key in an eight-key layout. The marker is then moved to
  // its parking position, so this test looks at the position and not at visibility.
  f.form().selection().nameFieldPressed(static_cast<int>(8), Qt::LeftButton);
  QCOMPARE(marker->pos(), QPoint(kpx::layouts::kHiddenMarkerLeft, kpx::layouts::kHiddenMarkerTop));
}

void TestSettings::pictureClickSelects_data() {
  QTest::addColumn<int>("keys");
  QTest::addColumn<QPoint>("at");  // on the picture
  // The entry expected after the click, or -1 where the click hits no key.
  QTest::addColumn<int>("record");
  // Key 2 of the 3-key layout: offsets (11, 54), area (53, 131) to (135, 163), bounds included.
  QTest::newRow("3 keys, key 2") << 3 << QPoint(53 + 40, 131 + 16) << 1;
  QTest::newRow("3 keys, key 2 corner") << 3 << QPoint(135, 163) << 1;
  QTest::newRow("3 keys, key 3") << 3 << QPoint(60, 175) << 2;
  QTest::newRow("3 keys, left of the keys") << 3 << QPoint(52, 131) << -1;
  // Key 12 of the 12-key layout: offsets (70, 105), area (112, 182) to (147, 217).
  QTest::newRow("12 keys, key 12") << 12 << QPoint(122, 192) << 11;
  // An area starts at the key's offsets plus (42, 77), as (11, 54) gives (53, 131) above. Key 1
  // has offsets (0, 0), so this is exactly its top left corner.
  QTest::newRow("12 keys, key 1") << 12 << QPoint(42, 77) << 0;
  QTest::newRow("12 keys, below the keys") << 12 << QPoint(130, 260) << -1;
}

void TestSettings::pictureClickSelects() {
  QFETCH(int, keys);
  QFETCH(QPoint, at);
  QFETCH(int, record);
  Fixture f;
  f.form().show();
  f.form().layouts().apply(keys);
  // Select an entry outside the keypad first, so that a click that misses leaves it selected.
  f.form().selection().nameFieldPressed(static_cast<int>(20), Qt::LeftButton);
  auto* picture = f.control<QLabel>(QStringLiteral("p%1k").arg(keys));
  QTest::mouseClick(picture, Qt::LeftButton, {}, at);
  QCOMPARE(f.session().currentIndex(), record < 0 ? 20 : record);
  // The marker follows, and a point inside it still reaches the picture.
  if (record >= 0) {
    // The marker lies over the selected key. childAt() passes over widgets that are transparent
    // for the mouse, so it returns the picture only while the marker lets clicks through;
    // otherwise a second click on the same key would be lost.
    auto* marker = f.control<QLabel>(QStringLiteral("Image3"));
    QCOMPARE(f.form().clientArea()->childAt(marker->geometry().center()), picture);
  }
}

void TestSettings::pictureRightClickOffersMenu() {
  Fixture f;
  f.newProject();
  f.form().show();
  f.form().layouts().apply(9);
  f.storeEntry(4, 0x58);
  auto* picture = f.control<QLabel>(QStringLiteral("p9k"));
  // Key 5 (k = 4): offsets (34, 55), so (76, 132) on the picture.
  QTest::mouseClick(picture, Qt::RightButton, {}, QPoint(80, 140));
  // The right button selects the key before the menu opens, so the menu's commands apply to the
  // key under the pointer and not to the entry selected before.
  QCOMPARE(f.session().currentIndex(), 4);
  auto* menu = f.form().findChild<QMenu*>(QStringLiteral("PopupMenu1"));
  QVERIFY(menu->isVisible());
  QVERIFY(menu->findChild<QAction*>(QStringLiteral("N4"))->isEnabled());
  // The menu opens without blocking the test, so it has to be closed here; an open popup would
  // keep taking the mouse and keyboard input.
  menu->hide();
}

void TestSettings::newWithLayoutClearsFirst() {
  Fixture f;
  f.newProject();
  // storeEntry leaves the project unmodified, so the new layout may replace it without asking to
  // save. The test below marks the project unsaved to reach the other path.
  f.storeEntry(5, 0x0A);
  f.form().layouts().newProject(9);
  QVERIFY(!f.project().isModified());
  QCOMPARE(int(f.project().table().record(5)[kpx::rec::kInUse]), 0);
  QCOMPARE(int(f.project().table().record(5)[kpx::rec::kSendMode]), int(kpx::rec::kDefaultSendMode));
  QCOMPARE(f.project().fileName().toStdString(), std::string(kpx::kDefaultFileName));
  QCOMPARE(f.project().keyCount(), 9);
  const auto layoutTemplate = kpx::layouts::templateFor(9);
  QCOMPARE(f.record(kpx::kDeviceSettingsIndex), Bytes(layoutTemplate.begin(), layoutTemplate.end()));
  QVERIFY(f.form().messagePanel()->isHidden());
}

void TestSettings::newWithLayoutKeepsProjectWhenSaveCancelled() {
  Fixture f;
  f.newProject();
  f.storeEntry(5, 0x0A);
  // Without this mark there would be no question about saving, and the project would simply be
  // replaced. No save name is scripted, which is what makes the save dialog count as cancelled.
  f.project().markUnsaved();
  const Bytes before = f.table();
  f.form().layouts().newProject(3);  // the save dialog is cancelled: the unsaved work stays as it is
  QCOMPARE(f.table(), before);
  // 0 means that no keypad layout is set. The cancelled command must stop before it changes either
  // the layout or the picture.
  QCOMPARE(f.project().keyCount(), 0);
  QVERIFY(f.control<QLabel>(QStringLiteral("p3k"))->isHidden());
  QVERIFY(f.project().isModified());
}

void TestSettings::convertKeepsRecords() {
  Fixture f;
  f.newProject();
  f.storeEntry(5, 0x0A);
  f.storeEntry(62, 0x87);
  const Bytes entry5 = f.record(5);
  const Bytes entry62 = f.record(62);
  // This command converts the open project: entries 0 to 62 stay, shown by one in the middle and
  // the last one, and only record 63 is replaced by the layout's template. Unlike a new project,
  // the result counts as unsaved.
  f.form().findChild<QAction*>(QStringLiteral("N3x42"))->trigger();
  QVERIFY(f.project().isModified());
  QCOMPARE(f.record(5), entry5);
  QCOMPARE(f.record(62), entry62);
  QCOMPARE(f.project().keyCount(), 12);
  const auto layoutTemplate = kpx::layouts::templateFor(12);
  QCOMPARE(f.record(kpx::kDeviceSettingsIndex), Bytes(layoutTemplate.begin(), layoutTemplate.end()));
}

void TestSettings::convertAdvancedKeepsRecord63() {
  Fixture f;
  f.newProject();
  f.setUp([](kpx::session::ProjectContents& c) {
    // With this flag set, a conversion must not write the layout's template over record 63,
    // because the record holds device settings that would be lost. The key count and the picture
    // change all the same, and the project becomes modified although its device record does not.
    c.advancedFlag = 1;  // as an opened advanced file leaves it
    c.table.deviceSettings()[kpx::dev::kLedFunction] = 1;
  });
  const Bytes device = f.record(kpx::kDeviceSettingsIndex);
  f.form().layouts().convert(6);
  QCOMPARE(f.project().keyCount(), 6);
  QCOMPARE(f.record(kpx::kDeviceSettingsIndex), device);
  QVERIFY(f.project().isModified());
  QVERIFY(!f.control<QLabel>(QStringLiteral("p6k"))->isHidden());
}

// QTEST_MAIN supplies main() with an application object, which the widgets need. The .moc include
// has to follow the class, because the class with Q_OBJECT is defined in this source file and not
// in a header.
QTEST_MAIN(TestSettings)
#include "test_settings.moc"
