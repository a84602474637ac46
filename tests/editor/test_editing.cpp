// Widget tests of editing entries in the main window and of the project file commands.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QUndoStack>
#include <QtTest>
#include <algorithm>
#include <cstring>

#include "file_bytes.h"
#include "document/cp950.h"
#include "document/project_file.h"
#include "ui_fixture.h"

using kpx::test::EditorFixture;
namespace rec = kpx::rec;
namespace project = kpx::project;

namespace {

using kpx::test::readAll;
using kpx::test::writeAll;

// Copies four bytes out with memcpy because the offset into the byte array need not be aligned for
// an int32. The bytes are taken in the host's order, so the result equals the stored number on a
// little-endian machine. Nothing checks the range: offset + 4 must lie within the array.
std::int32_t int32At(const QByteArray& bytes, std::size_t offset) {
  std::int32_t value = 0;
  std::memcpy(&value, bytes.constData() + offset, sizeof value);
  return value;
}

// A file as this build saves it, with entry `entry` in use and carrying the given TX bytes.
QByteArray projectFile(int entry, const std::vector<std::uint8_t>& tx, std::int32_t advancedFlag = 0,
                       const char* tag = "7B52", std::int32_t baudIndex = 8) {
  // Built without the project's own save code, so the open tests compare the reader against an
  // independent image. The serial choices written here (8, 1, 2, 0 by default) are the list
  // positions that openOutcomes() expects afterwards.
  kpx::KeyTable table;
  project::clearTable(table);
  project::fillNewDeviceSettings(table, kpx::kDeviceIdentity);
  // The record is a view into the table: the writes below must reach the table's bytes, which are
  // copied into the file only at the end.
  auto r = table.record(static_cast<std::size_t>(entry));
  kpx::fillRecord(r, 2, 111, 0xFF);
  r[rec::kInUse] = 1;
  r[rec::kRecordIndex] = static_cast<std::uint8_t>(entry);
  r[kpx::cell::byteOffset(kpx::cell::kTxCount)] = static_cast<std::uint8_t>(tx.size());
  // Data bytes follow the count cell, hence the 1 + i: with {0x41, 0x42} the count becomes 2 and
  // cells 1 and 2 receive the bytes.
  for (std::size_t i = 0; i < tx.size(); ++i) r[kpx::cell::byteOffset(1 + static_cast<int>(i))] = tx[i];
  kpx::setRecordName(r, "\xB4\xFA\xB8\xD5");  // "測試"
  // The file image by hand: the table, the settings block (baud, data bits, parity, stop bits and
  // the three values) and the advanced flag as 32-bit little-endian integers, then the tag.
  QByteArray file(reinterpret_cast<const char*>(table.bytes().data()), static_cast<qsizetype>(table.bytes().size()));
  // Eight integers of four bytes, low byte first, make 32 bytes. A baud index of 8 becomes 08 00
  // 00 00.
  for (const std::int32_t value : {baudIndex, 1, 2, 0, 1, 2, 3, advancedFlag})
    for (int shift = 0; shift < 32; shift += 8) file.append(static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xFF));
  // The length is given explicitly so that no terminating zero follows the tag; the tag passed in
  // must have at least four characters.
  file.append(tag, 4);
  return file;
}

// Both ends are included, so 0 to 3 gives four texts. Comparing whole lists makes a failure point
// at the cell that differs.
QStringList cellTexts(const EditorFixture& f, int first, int last) {
  QStringList texts;
  for (int k = first; k <= last; ++k) texts << f.cell(k)->text();
  return texts;
}

}  // namespace

// Qt Test runs the private slots in the order declared, and for a test with a matching _data slot
// once per row. Each run builds its own EditorFixture, so no project or window state passes
// between tests. Dialogs are scripted through f.prompts: a test fills saveNames, openNames or
// answers before the action, and reads the recorded requests, questions and messages after it. A
// file dialog with no name queued counts as cancelled.
class TestEditing : public QObject {
  Q_OBJECT

 private slots:
  void technicianPathSurvivesSaveAndOpen();
  void saveWritesTheSettingsBlockAndTag();
  void openOutcomes_data();
  void openOutcomes();
  void unreadableOrCancelledOpenKeepsTheProject_data();
  void unreadableOrCancelledOpenKeepsTheProject();
  void foreignTagIsNotWrittenBack();
  void failedSaveKeepsEverything_data();
  void failedSaveKeepsEverything();
  void unsavedWorkIsLostOnlyWithConsent();
  void storeRefusals_data();
  void storeRefusals();
  void storeReadsListsAndValueFields();
  void selectionPreparesAndDiscards();
  void rightClickPreparesNothing();
  void enterMovesAlongTheChain();
  void asciiTypingWritesKeyNames();
  void namesAreCodePage950();
  void showAndStoreGiveBackEveryByte();
};

// New project, an entry typed and stored, renamed, saved, the project cleared, and opened again.
void TestEditing::technicianPathSurvivesSaveAndOpen() {
  EditorFixture f;
  f.newProject();
  QVERIFY(!f.form->messagePanel()->isVisible());
  f.select(2);
  QCOMPARE(f.focused(), f.cell(0));
  // f.focused() is asked for again on each key because Return moves the focus to the next cell.
  // Starting from cell 0, the four texts land in cells 0 to 3 and the focus ends on cell 4.
  for (const char* text : {"3", "41", "42", "43"}) {
    QTest::keyClicks(f.focused(), QString::fromLatin1(text));
    QTest::keyClick(f.focused(), Qt::Key_Return);
  }
  QCOMPARE(cellTexts(f, 0, 3), (QStringList{"3", "41", "42", "43"}));
  f.store();
  QVERIFY(f.prompts.messages.empty());
  QCOMPARE(f.nameField(2)->text(), QStringLiteral("OK"));
  // Storing shows the entry again from its record, so the typed "3" now reads as two hex digits.
  // This tells a real store and show from text merely left in the cell.
  QCOMPARE(f.cell(0)->text(), QStringLiteral("03"));
  QVERIFY(f.project().isModified());

  // Renaming is a separate state: the name field is read-only until startRename() and becomes so
  // again when Return accepts the name.
  f.form->selection().startRename();
  QVERIFY(!f.nameField(2)->isReadOnly());
  f.nameField(2)->clear();
  f.nameField(2)->insert(QStringLiteral("大門"));  // typed through an input method
  QTest::keyClick(f.nameField(2), Qt::Key_Return);
  QVERIFY(f.nameField(2)->isReadOnly());
  // The focus returns to the cell that was current before the rename, cell 4 after the four
  // Returns above.
  QCOMPARE(f.focused(), f.cell(4));

  const QString file = f.path("door.kpx");
  f.prompts.saveNames = {file};
  f.form->saveProject();
  QVERIFY(!f.project().isModified());
  QCOMPARE(f.form->windowTitle(), QStringLiteral("KSV R-7B52K Editor V1.0 - ") + file);
  // A copy, not a reference: newProject() below clears the live table, and the reopened file has
  // to be compared with what was saved.
  const kpx::KeyTable saved = f.project().table();

  f.form->newProject();  // not modified: no dialog
  // The one request is from saveProject() above. A second would mean the saved project still
  // counted as modified.
  QVERIFY(f.prompts.saveRequests.size() == 1);
  QVERIFY(f.nameField(2)->text().isEmpty());

  f.prompts.openNames = {file};
  f.form->openProject();
  QVERIFY(std::ranges::equal(f.project().table().bytes(), saved.bytes()));
  QCOMPARE(f.nameField(2)->text(), QStringLiteral("大門"));
  f.select(2);
  // The count of 3 limits what is shown: cells 1 to 3 carry data and cell 4 stays empty.
  QCOMPARE(cellTexts(f, 0, 4), (QStringList{"03", "41", "42", "43", ""}));
  QCOMPARE(f.form->findChild<QLabel*>(QStringLiteral("Label64"))->text(), QStringLiteral("檔案已開啟"));
}

void TestEditing::saveWritesTheSettingsBlockAndTag() {
  EditorFixture f;
  // A value beyond 0..255 that a file brought is kept full width in the file.
  f.setUp([](kpx::session::ProjectContents& c) { c.settings.offValue = 300; });
  f.choose("ComboBox8", 8);
  // Only the baud and parity lists are changed. The data bits and stop bits expected below, 0 and
  // 1, are the positions the lists have at the start.
  f.choose("ComboBox5", 2);
  f.prompts.saveNames = {f.path("start.kpx")};
  QVERIFY(f.form->files().save());
  QCOMPARE(f.prompts.saveRequests.front().proposedName, QStringLiteral("NU.kpx"));
  QCOMPARE(f.prompts.saveRequests.front().filter, QStringLiteral("KPX File|*.kpx"));

  const QByteArray bytes = readAll(f.path("start.kpx"));
  // The parts add up from the end: 4 bytes of tag, 4 of advanced flag, 28 for the seven settings,
  // and 13696 of key table before them.
  QCOMPARE(bytes.size(), qsizetype{13732});
  // The off value of 300 is the telling row: it is 2C 01 00 00 in the file, and a save that passed
  // it through one byte would leave 44.
  const struct {
    std::size_t offset;
    std::int32_t value;
  } expected[] = {{project::kSettingsBlockOffset + project::kBlockBaud, 8},
                  {project::kSettingsBlockOffset + project::kBlockDataBits, 0},
                  {project::kSettingsBlockOffset + project::kBlockParity, 2},
                  {project::kSettingsBlockOffset + project::kBlockStopBits, 1},
                  {project::kSettingsBlockOffset + project::kBlockOnValue1, 255},
                  {project::kSettingsBlockOffset + project::kBlockOffValue, 300},
                  {project::kSettingsBlockOffset + project::kBlockOnValue2, 255},
                  {project::kAdvancedFlagOffset, 0}};
  for (const auto& e : expected) QCOMPARE(int32At(bytes, e.offset), e.value);
  // mid() without a length runs to the end of the file, so this also proves that nothing follows
  // the tag.
  QCOMPARE(bytes.mid(project::kModelTagOffset), QByteArray("7B52"));
  // The table opens the file at offset 0 with no header, byte for byte as it is in memory.
  QVERIFY(std::equal(f.project().table().bytes().begin(), f.project().table().bytes().end(),
                     reinterpret_cast<const std::uint8_t*>(bytes.constData())));
}

// For accepted files the label column is the text of the start-up panel's label. For refused ones
// it is a part of the message box text, as the panel must not change.
void TestEditing::openOutcomes_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("label");
  QTest::addColumn<bool>("panelVisible");
  QTest::addColumn<bool>("accepted");
  const QByteArray ordinary = projectFile(5, {0x41, 0x42});
  QTest::newRow("ordinary") << ordinary << "檔案已開啟" << false << true;
  QTest::newRow("advanced") << projectFile(5, {0x41}, 1) << "進階檔已開啟" << true << true;
  // Refused files show their message in a box and leave the start-up panel as it was.
  QTest::newRow("foreign tag") << projectFile(5, {0x41}, 0, "7B40") << "版本錯誤，請檢查檔案版本。" << true << false;
  // 13731 bytes lose just the last character of the tag, the smallest cut that must be refused.
  QTest::newRow("short by one") << ordinary.left(13731) << "太短" << true << false;
  // 13724 is 13732 less the 4-byte tag and the 4-byte flag: table and settings are complete, but
  // that is not enough to open.
  QTest::newRow("ends before the flag") << ordinary.left(13724) << "太短" << true << false;
  QTest::newRow("empty") << QByteArray() << "太短" << true << false;
  // Extra bytes after the tag are tolerated, so the length is a minimum and not an exact match.
  QTest::newRow("longer") << ordinary + QByteArray(100, 'x') << "檔案已開啟" << false << true;
}

void TestEditing::openOutcomes() {
  QFETCH(QByteArray, file);
  QFETCH(QString, label);
  QFETCH(bool, panelVisible);
  QFETCH(bool, accepted);
  EditorFixture f;
  const QString path = f.path("in.vt7");
  QVERIFY(writeAll(path, file));
  // Label, title and table are taken before the open, since a refused file must leave all three as
  // they were.
  const QString startLabel = f.form->findChild<QLabel*>(QStringLiteral("Label64"))->text();
  const QString startTitle = f.form->windowTitle();
  const kpx::KeyTable startTable = f.project().table();
  f.prompts.openNames = {path};
  f.form->openProject();

  QCOMPARE(f.prompts.openRequests.front().filter, QStringLiteral("KPX & VT7 File|*.kpx; *.vt7"));
  QCOMPARE(f.form->findChild<QLabel*>(QStringLiteral("Label64"))->text(), accepted ? label : startLabel);
  QCOMPARE(f.form->messagePanel()->isVisible(), panelVisible);
  QCOMPARE(f.item("menuAdvSetting")->isEnabled(), accepted);
  // N3 depends on two things: an accepted file, and N14 being unchecked. The expected value is
  // therefore computed from the menu's present state.
  QCOMPARE(f.item("N3")->isEnabled(), accepted && !f.item("N14")->isChecked());
  QCOMPARE(f.form->windowTitle(), accepted ? QStringLiteral("KSV R-7B52K Editor V1.0 - ") + path : startTitle);
  // True for refused files too: a failed open must not take away the readiness of the project
  // already there.
  QVERIFY(f.form->loads().availability().readiness().projectReady);
  QCOMPARE(f.prompts.messages.size(), std::size_t{accepted ? 0u : 1u});
  if (!accepted) QVERIFY2(f.prompts.messages.front().text.contains(label), qPrintable(f.prompts.messages.front().text));
  if (accepted) {
    // These positions come from the file's settings block as projectFile() wrote it: 8, 1, 2 and 0
    // for baud, data bits, parity and stop bits.
    QCOMPARE(f.control<QComboBox>("ComboBox8")->currentIndex(), 8);
    QCOMPARE(f.control<QComboBox>("ComboBox6")->currentIndex(), 1);
    QCOMPARE(f.control<QComboBox>("ComboBox5")->currentIndex(), 2);
    QCOMPARE(f.control<QComboBox>("ComboBox7")->currentIndex(), 0);
    QCOMPARE(f.nameField(5)->text(), QStringLiteral("測試"));
  } else {
    QVERIFY(std::ranges::equal(f.project().table().bytes(), startTable.bytes()));
  }
  // The label sits in the middle of the panel.
  if (!accepted) return;
  const QLabel* message = f.form->findChild<QLabel*>(QStringLiteral("Label64"));
  // One pixel of tolerance, because both the centre of the label and half the panel width are
  // rounded to whole pixels.
  QVERIFY(qAbs(message->geometry().center().x() - f.form->messagePanel()->width() / 2) <= 1);
}

void TestEditing::unreadableOrCancelledOpenKeepsTheProject_data() {
  QTest::addColumn<QString>("name");  // empty: the dialog is cancelled
  QTest::newRow("cancelled") << QString();
  QTest::newRow("missing") << QStringLiteral("missing.kpx");
  // The dot names the test's temporary folder itself: the path exists but cannot be read as a
  // file, a different failure from a missing one.
  QTest::newRow("folder") << QStringLiteral(".");
}

void TestEditing::unreadableOrCancelledOpenKeepsTheProject() {
  QFETCH(QString, name);
  EditorFixture f;
  f.newProject();
  f.select(1);
  // A stored entry makes the project modified, so there is unsaved work that a failed open could
  // destroy.
  f.type(0, QStringLiteral("1"));
  f.store();
  const kpx::KeyTable before = f.project().table();
  const QString title = f.form->windowTitle();
  const bool loadEnabled = f.item("N3")->isEnabled();
  if (!name.isEmpty()) f.prompts.openNames = {f.dir.filePath(name)};
  // Opening over a modified project first asks whether to save. Answering No leads on to the open
  // dialog, which is the step under test.
  f.prompts.answers = {false};  // do not save first
  f.form->openProject();

  QVERIFY(std::ranges::equal(f.project().table().bytes(), before.bytes()));
  QCOMPARE(f.form->windowTitle(), title);
  // Declining to save is not enough to drop the modified mark; that happens only once another file
  // has really been opened.
  QVERIFY(f.project().isModified());
  QVERIFY(f.form->loads().availability().readiness().projectReady);
  QCOMPARE(f.item("N3")->isEnabled(), loadEnabled);
  QVERIFY(!f.form->messagePanel()->isVisible());
  // Cancelling is the user's choice and stays silent. A file that cannot be read gives one
  // message, which must name the full path.
  QCOMPARE(f.prompts.messages.size(), name.isEmpty() ? std::size_t{0} : std::size_t{1});
  if (!name.isEmpty()) QVERIFY(f.prompts.messages.front().text.contains(f.dir.filePath(name)));
}

// A file with another model's tag is refused and leaves no trace: the next save carries this
// model's tag, and the file saved opens again.
void TestEditing::foreignTagIsNotWrittenBack() {
  EditorFixture f;
  const QString in = f.path("foreign.kpx");
  QVERIFY(writeAll(in, projectFile(1, {0x10}, 0, "9X99")));
  f.prompts.openNames = {in};
  f.form->openProject();
  f.prompts.saveNames = {f.path("again.kpx")};
  QVERIFY(f.form->files().save());
  QCOMPARE(readAll(f.path("again.kpx")).mid(project::kModelTagOffset), QByteArray("7B52"));
  f.prompts.openNames = {f.path("again.kpx")};
  // The save cleared the modified state, so this open needs no answer queued. A true result means
  // the file passed the tag check.
  QVERIFY(f.form->files().openChosen());
}

void TestEditing::failedSaveKeepsEverything_data() {
  QTest::addColumn<QString>("target");
  // The targets fail for different reasons: the name is taken by a folder, a file stands where a
  // folder is needed, or the parent folder does not exist.
  QTest::newRow("a folder") << QStringLiteral("folder");
  QTest::newRow("inside a file") << QStringLiteral("previous.kpx/x.kpx");
  QTest::newRow("missing folder") << QStringLiteral("nowhere/x.kpx");
}

void TestEditing::failedSaveKeepsEverything() {
  QFETCH(QString, target);
  EditorFixture f;
  QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("folder")));
  // An earlier file beside the targets shows whether a failed save damages its neighbours. In the
  // second row it is also part of the target path.
  const QByteArray previous = projectFile(3, {0x01});
  QVERIFY(writeAll(f.path("previous.kpx"), previous));
  f.newProject();
  f.select(0);
  f.store();
  const QString title = f.form->windowTitle();
  f.prompts.saveNames = {f.dir.filePath(target)};
  QVERIFY(!f.form->files().save());

  QCOMPARE(f.prompts.messages.size(), std::size_t{1});
  QVERIFY(f.prompts.messages.front().text.contains(f.dir.filePath(target)));
  QCOMPARE(f.prompts.messages.front().caption, QStringLiteral("錯誤"));
  QCOMPARE(f.form->windowTitle(), title);
  // The project keeps its initial name: adopting the chosen one before the write succeeds would
  // send the next save to a place that never worked.
  QCOMPARE(f.project().fileName(), QStringLiteral("NU.kpx"));
  QVERIFY(f.project().isModified());
  QCOMPARE(readAll(f.path("previous.kpx")), previous);
  QVERIFY(QFileInfo(f.path("folder")).isDir());
  // The only file counted is previous.kpx, as "folder" is a directory. Hidden files are included
  // so that a leftover with a dot name would show.
  QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary file left
}

// Closing, a new project, opening and switching the display mode never drop unsaved work that
// the user did not agree to lose.
void TestEditing::unsavedWorkIsLostOnlyWithConsent() {
  EditorFixture f;
  f.newProject();
  f.select(0);
  f.store();
  // Copied here so that each cancelled action below can be measured against the same unsaved
  // table.
  const kpx::KeyTable edited = f.project().table();

  // Close, save dialog cancelled: the window stays open.
  QVERIFY(!f.form->close());
  QVERIFY(f.form->isVisible());
  QCOMPARE(f.prompts.saveRequests.size(), std::size_t{1});

  // New project, save dialog cancelled: nothing cleared.
  f.form->newProject();
  QVERIFY(std::ranges::equal(f.project().table().bytes(), edited.bytes()));
  QVERIFY(f.project().isModified());

  // Open: Yes to the question, then the save dialog cancelled: nothing opened.
  const QString other = f.path("other.kpx");
  QVERIFY(writeAll(other, projectFile(7, {0x07})));
  f.prompts.openNames = {other};
  f.prompts.answers = {true};
  f.form->openProject();
  QCOMPARE(f.prompts.questions.back().text, QStringLiteral("是否儲存變更?"));
  QCOMPARE(f.prompts.questions.back().caption, QStringLiteral("訊息"));
  // The cancelled save ends the command before the open dialog appears, so the name in openNames
  // is not used up and serves the second attempt below.
  QVERIFY(f.prompts.openRequests.empty());
  QVERIFY(std::ranges::equal(f.project().table().bytes(), edited.bytes()));

  // Open: No to the question: the file opens and the project is no longer modified.
  f.prompts.answers = {false};
  f.form->openProject();
  // The name that projectFile() gives its entry, here entry 7, proves that the other file's table
  // is now the one shown.
  QCOMPARE(f.nameField(7)->text(), QStringLiteral("測試"));
  QVERIFY(!f.project().isModified());

  // Modified again; closing with a successful save closes and writes the file.
  f.select(7);
  f.store();
  f.prompts.saveNames = {f.path("closing.kpx")};
  QVERIFY(f.form->close());
  // The full length shows that the file was completely written by the time close() returned.
  QCOMPARE(readAll(f.path("closing.kpx")).size(), qsizetype{13732});
}

// Cells 0, 48 and 66 are the counts of the TX, RX1 and RX2 blocks. Messages number a data cell
// from its block's count: cell 50 is 50 - 48, hence "RX1 Data 2".
void TestEditing::storeRefusals_data() {
  QTest::addColumn<int>("cell");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  const QString badCount = QStringLiteral("總位元組數錯誤，請輸入正確的數值");
  // Counts are read as hex, so 2E means 46 bytes, and the 10 in the next two rows means 16. They
  // are valid numbers refused for their size.
  QTest::newRow("TX count 2E") << 0 << "2E" << badCount;
  QTest::newRow("RX1 count 10") << 48 << "10" << badCount;
  QTest::newRow("RX2 count 10") << 66 << "10" << badCount;
  QTest::newRow("TX data not hex") << 3 << "G1" << "TX Data 3";
  QTest::newRow("three digits") << 50 << "123" << "RX1 Data 2";
  // Text that is no hex number is reported by the cell's name, even in a count cell, and not with
  // the wrong-count message.
  QTest::newRow("negative count") << 0 << "-1" << "TX Bytes";
}

void TestEditing::storeRefusals() {
  QFETCH(int, cell);
  QFETCH(QString, text);
  QFETCH(QString, message);
  EditorFixture f;
  f.newProject();
  f.select(4);
  // Taken after the selection, because selecting an unused entry already writes prepared values
  // into its record.
  const kpx::KeyTable before = f.project().table();
  f.type(cell, text);
  f.store();
  QCOMPARE(f.prompts.messages.size(), std::size_t{1});
  QVERIFY2(f.prompts.messages.front().text.contains(message), qPrintable(f.prompts.messages.front().text));
  QCOMPARE(f.prompts.messages.front().caption, QStringLiteral("錯誤"));
  QVERIFY(std::ranges::equal(f.project().table().bytes(), before.bytes()));
  QVERIFY(!f.form->undoStack()->canUndo());  // nothing stored
  QVERIFY(f.project().isModified());         // the typing stays unsaved work
  QCOMPARE(f.cell(cell)->text(), text);  // left for the user to correct
}

void TestEditing::storeReadsListsAndValueFields() {
  EditorFixture f;
  f.newProject();
  f.select(6);
  f.choose("ComboBox8", 8);  // 38400
  f.choose("ComboBox5", 2);  // even
  f.choose("ComboBox6", 1);  // 7 bits
  f.choose("ComboBox7", 0);  // 2 bits
  f.control<QComboBox>("ComboBox3")->setCurrentIndex(22);  // 125 ms repeat
  f.control<QCheckBox>("CheckBox1")->setChecked(true);
  f.control<QCheckBox>("CheckBox4")->setChecked(true);
  f.control<QComboBox>("ComboBox4")->setCurrentIndex(7);
  // This field is decimal, unlike the hex data cells: 44 is 2 * 16 + 12, the 0x2C checked below.
  f.control<QLineEdit>("Edit184")->setText(QStringLiteral("44"));
  f.store();
  const auto r = f.project().record(6);
  QCOMPARE(r[rec::kSerialFormat], std::uint8_t{0x87});
  // The stored mode is not the list position: item 22 is stored as 26. Showing the entry has to
  // map 26 back to the same item.
  QCOMPARE(r[rec::kSendMode], std::uint8_t{26});
  // Both boxes were ticked, but the record holds a single option. CheckBox4 wins, and the show
  // below leaves CheckBox1 clear.
  QCOMPARE(r[rec::kCheckOption], std::uint8_t{4});
  QCOMPARE(r[rec::kReadValue], std::uint8_t{7});
  // The off value belongs to the whole project: a store of entry 6 writes it, and its copy, into
  // every record and not just its own.
  for (std::size_t i = 0; i < kpx::kRecordCount; ++i) {
    QCOMPARE(f.project().table().record(i)[rec::kOffValue], std::uint8_t{0x2C});
    QCOMPARE(f.project().table().record(i)[rec::kOffValueCopy], std::uint8_t{0x2C});
  }
  // The show puts the choices back.
  QCOMPARE(f.control<QComboBox>("ComboBox3")->currentText(), QStringLiteral("125ms連續碼"));
  QVERIFY(!f.control<QCheckBox>("CheckBox1")->isChecked());
  QVERIFY(f.control<QCheckBox>("CheckBox4")->isChecked());
  QCOMPARE(f.control<QLineEdit>("Edit98")->text(), QStringLiteral("87"));
  QCOMPARE(f.control<QLabel>("Label7")->text(), QStringLiteral("7"));
}

// Selecting an unused entry fills its record with starting values without marking it in use. The
// in-use byte, set by a store, decides whether they survive the next selection.
void TestEditing::selectionPreparesAndDiscards() {
  EditorFixture f;
  f.newProject();
  f.select(5);
  const auto r5 = f.project().record(5);
  QCOMPARE(r5[rec::kInUse], std::uint8_t{0});
  QCOMPARE(r5[rec::kSerialFormat], std::uint8_t{5});  // "9600" in the test baud list
  QCOMPARE(r5[rec::kSendMode], std::uint8_t{1});
  QCOMPARE(r5[rec::kReadValue], std::uint8_t{0xFF});
  QCOMPARE(f.control<QLineEdit>("Edit98")->text(), QStringLiteral("05"));
  QCOMPARE(f.nameField(5)->palette().color(QPalette::Base), QColor(Qt::cyan));
  QCOMPARE(f.control<QLabel>("Image3")->pos(), QPoint(1503, 1078));

  f.select(6);  // entry 5 was never stored
  // The prepared record goes back to all zeros, so entries that were only looked at leave nothing
  // in a saved file.
  QVERIFY(std::ranges::all_of(f.project().record(5), [](std::uint8_t b) { return b == 0; }));
  QVERIFY(f.nameField(5)->palette().color(QPalette::Base) != QColor(Qt::cyan));
  f.store();
  f.select(7);
  // The counterpart of entry 5: a stored entry keeps its record when the selection moves on.
  QCOMPARE(f.project().record(6)[rec::kInUse], std::uint8_t{1});
}

void TestEditing::rightClickPreparesNothing() {
  EditorFixture f;
  f.newProject();
  f.select(9, Qt::RightButton);
  auto* menu = f.form->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
  // The menu may appear only after events have been processed, so the check retries for a while.
  // It is hidden again at once to keep the open popup from taking later mouse input.
  QTRY_VERIFY(menu->isVisible());
  menu->hide();
  QCOMPARE(f.session().currentIndex(), 9);
  // A left click would have put 5 here, as in selectionPreparesAndDiscards(). The right click only
  // moves the current index.
  QCOMPARE(f.project().record(9)[rec::kSerialFormat], std::uint8_t{0});
  // N4 and N12 need an entry in use, while N15 and N16 do not. After the store below, all four are
  // enabled.
  for (const char* name : {"N4", "N12"}) QVERIFY(!f.item(name)->isEnabled());
  for (const char* name : {"N15", "N16"}) QVERIFY(f.item(name)->isEnabled());
  f.select(9);
  f.store();
  f.select(9, Qt::RightButton);
  QTRY_VERIFY(menu->isVisible());
  menu->hide();
  for (const char* name : {"N4", "N12", "N15", "N16"}) QVERIFY(f.item(name)->isEnabled());
}

void TestEditing::enterMovesAlongTheChain() {
  EditorFixture f;
  f.newProject();
  f.select(0);
  QTest::keyClicks(f.focused(), QStringLiteral("1a"));
  QCOMPARE(f.cell(0)->text(), QStringLiteral("1A"));
  // Right stays within the cell's text and does not step to the next cell; only Return does that
  // here.
  QTest::keyClick(f.focused(), Qt::Key_Right);
  QCOMPARE(f.focused(), f.cell(0));
  QTest::keyClick(f.focused(), Qt::Key_Return);
  QCOMPARE(f.focused(), f.cell(1));
  QVERIFY(f.session().cellsEdited());

  // 63 goes on to 64, which has no handler: Enter there moves nothing.
  QTest::mouseClick(f.cell(63), Qt::LeftButton);
  QTest::keyClick(f.focused(), Qt::Key_Return);
  QCOMPARE(f.focused(), f.cell(64));
  QTest::keyClick(f.focused(), Qt::Key_Return);
  QCOMPARE(f.focused(), f.cell(64));

  // Tab moves the focus but not the current cell.
  QTest::mouseClick(f.cell(10), Qt::LeftButton);
  QTest::keyClick(f.focused(), Qt::Key_Tab);
  QCOMPARE(f.focused(), f.cell(11));
  // Return starts from the current cell, still 10, and so leads to 11, where the focus already is.
  // Had it followed the focus, it would have gone to 12.
  QTest::keyClick(f.focused(), Qt::Key_Return);
  QCOMPARE(f.focused(), f.cell(11));

  // Past the chain's end the focus goes to the store button.
  f.session().setCurrentCell(83);
  QTest::keyClick(f.cell(20), Qt::Key_Return);
  QCOMPARE(f.focused(), f.control<QWidget>("Button1"));
}

void TestEditing::asciiTypingWritesKeyNames() {
  EditorFixture f;
  // The mode is switched before any work exists, so no question about saving has to be answered.
  f.form->displayMode().choose(1);
  f.newProject();
  f.select(0);
  QTest::keyClick(f.focused(), Qt::Key_Shift);
  // The event is built by hand because QTest::keyClick with a Shift modifier also sends a press of
  // Shift itself, which in this mode would fill one more cell with "Shift".
  QKeyEvent shiftedA(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A"));  // Shift still held
  QApplication::sendEvent(f.focused(), &shiftedA);
  QTest::keyClick(f.focused(), Qt::Key_F5);
  QTest::keyClick(f.focused(), Qt::Key_Control);
  QTest::keyClick(f.focused(), Qt::Key_Space);
  QTest::keyClick(f.focused(), Qt::Key_Left);
  QTest::keyClick(f.focused(), Qt::Key_B);
  QCOMPARE(cellTexts(f, 0, 6), (QStringList{"Shift", "A", "F5", "Crtl", " Space", "←", "b"}));
  // In this mode a key press fills the cell and moves on without Return: seven keys lead from cell
  // 0 to cell 7.
  QCOMPARE(f.focused(), f.cell(7));
  f.type(0, QStringLiteral("2"));  // the count cell, read as the hex digit 2
  QCOMPARE(f.focused(), f.cell(1));
  f.store();
  const auto r = f.project().record(0);
  // Characters are stored by their code, so the count cell holds '2', which is 50. Named keys use
  // Windows virtual-key codes: 116 for F5, 17 for Control, 32 for Space, 37 for Left. Cells 3 to 6
  // are stored although the count is 2, and the untouched cell 7 gives 0xFF.
  const std::uint8_t expected[] = {'2', 'A', 116, 17, 32, 37, 'b', 0xFF};
  for (int k = 0; k < 8; ++k) QCOMPARE(r[kpx::cell::byteOffset(k)], expected[k]);
}

void TestEditing::namesAreCodePage950() {
  EditorFixture f;
  f.newProject();
  f.select(3);
  f.store();
  f.form->selection().startRename();
  QLineEdit* name = f.nameField(3);
  name->setText(QStringLiteral("x") + QString(60, QChar(0x4E2D)));  // "x" and 60 x "中": 121 bytes
  QTest::keyClick(name, Qt::Key_Return);
  const auto stored = kpx::recordName(f.project().record(3));
  // 1 + 49 * 2 = 99 bytes. A long name is cut at a whole character and accepted without a message.
  QCOMPARE(stored.size(), std::size_t{99});  // "x" and 49 characters; the 50th would be split
  QCOMPARE(QString::fromStdString(kpx::text::fromCp950(stored)), QStringLiteral("x") + QString(49, QChar(0x4E2D)));

  f.form->selection().startRename();
  // The first character exists in code page 950 and the emoji does not. One such character refuses
  // the whole name; it is neither dropped nor replaced.
  name->setText(QStringLiteral("燈\U0001F600"));
  QTest::keyClick(name, Qt::Key_Return);
  QCOMPARE(f.prompts.messages.size(), std::size_t{1});
  QCOMPARE(f.prompts.messages.front().caption, QStringLiteral("錯誤"));
  QVERIFY(!name->isReadOnly());  // still being edited
  // The record still has the earlier 99-byte name, so a refused rename writes nothing.
  QCOMPARE(kpx::recordName(f.project().record(3)).size(), std::size_t{99});
}

// Every byte value in every cell, in both display modes, comes back unchanged from a show and a
// store through the window's controls. Count cells can hold only what the count check accepts.
void TestEditing::showAndStoreGiveBackEveryByte() {
  EditorFixture f;
  for (const int mode : {0, 1}) {
    if (mode == 1) {
      // The pass in mode 0 leaves the project modified, and switching the display mode then asks
      // about saving. Without the No, the switch would not be free to go ahead.
      f.prompts.answers = {false};  // the stores before need not be saved
      f.form->displayMode().choose(1);
      // Confirms that the switch took effect; otherwise the second pass would just repeat the
      // first mode.
      QCOMPARE(f.session().asciiMode(), 1);
    }
    f.newProject();
    const auto isCount = [](int k) { return k == 0 || k == 48 || k == 66; };
    for (int value = 0; value < 256; ++value) {
      // Two passes for each value: with zero counts the data cells are tested for all 256 values,
      // and with the value in the counts as well the count check comes into play.
      for (const bool counts : {false, true}) {
        f.setUp([&](kpx::session::ProjectContents& c) {
          auto w = c.table.record(12);
          // Marking the entry as in use makes the selection show these bytes; an unused entry
          // would be filled with prepared values instead.
          w[rec::kInUse] = 1;
          for (int k = 0; k < kpx::cell::kCount; ++k)
            w[kpx::cell::byteOffset(k)] = static_cast<std::uint8_t>(isCount(k) ? (counts ? value : 0) : value);
        });
        const auto r = f.project().record(12);
        // The bytes are copied out before the show and store, as the record itself may be
        // rewritten by them.
        const std::vector<std::uint8_t> before(r.begin(), r.end());
        f.select(12);
        f.prompts.messages.clear();
        f.form->records().store();
        if (!f.prompts.messages.empty()) {
          // Refused: only a count the check does not accept, and nothing changed.
          QVERIFY2(counts, qPrintable(QStringLiteral("mode %1 value %2").arg(mode).arg(value)));
          QVERIFY(std::equal(before.begin(), before.end(), r.begin()));
          continue;
        }
        // Only the cells are compared after an accepted store; the other bytes of the record come
        // from the lists and value fields and may change.
        for (int k = 0; k < kpx::cell::kCount; ++k)
          QVERIFY2(r[kpx::cell::byteOffset(k)] == before[kpx::cell::byteOffset(k)],
                   qPrintable(QStringLiteral("mode %1 value %2 cell %3").arg(mode).arg(value).arg(k)));
      }
    }
  }
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestEditing)
#include "test_editing.moc"
