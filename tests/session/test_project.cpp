// The project model and its commands: what each command changes, the signals it gives, and undo and
// redo giving the change's own bytes whatever was selected in between.
#include "session/project.h"

#include <QFile>
#include <QSignalSpy>
#include <QUndoStack>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include "session/edit_session.h"
#include "session/project_commands.h"
#include "session/recovery_snapshot.h"

using namespace kpx;
using namespace kpx::session;

namespace {

constexpr int kEntry = 5;
constexpr int kOtherEntry = 8;
constexpr int kTestBaudItem = 7;

std::size_t at(int record, std::size_t offset) { return static_cast<std::size_t>(record) * kRecordSize + offset; }

// A new project with entry 5 selected with the left button, as a technician starts.
struct Fixture {
  Project project;
  EditSession session{project};
  Fixture() {
    project.replace(commands::newProjectContents(project.contents(), kDeviceIdentity), QStringLiteral("NU.kpx"), true);
    // Entry 8 visited once: left unused, it is zeroed, as the selections in the cases leave it.
    session.select(kOtherEntry, false, kTestBaudItem);
    session.select(kEntry, false, kTestBaudItem);
  }
  std::vector<std::uint8_t> tableBytes() const {
    const auto bytes = project.table().bytes();
    return {bytes.begin(), bytes.end()};
  }
};

// The prepared entry 5 of a new project, byte by byte: 0 except bytes 2..111 FF, SerialFormat the
// test baud item, SendMode 1.
std::array<std::uint8_t, kRecordSize> preparedRecord() {
  std::array<std::uint8_t, kRecordSize> r{};
  for (std::size_t i = 2; i <= 111; ++i) r[i] = 0xFF;
  r[3] = kTestBaudItem;
  r[5] = 0x01;
  return r;
}

// Entry 5 after storing TX count 1 and byte 41 into the prepared entry with the lists of a new
// project (no selection: SerialFormat F0) and the values 255 (bytes 1, 108..110, 112, 113).
std::array<std::uint8_t, kRecordSize> storedRecord() {
  std::array<std::uint8_t, kRecordSize> r = preparedRecord();
  r[0] = 0x01;
  r[1] = 0xFF;
  r[2] = kEntry;
  r[3] = 0xF0;
  r[4] = 0xFF;
  r[5] = 0x01;
  r[6] = 0x00;
  r[7] = 0xFF;
  r[8] = 0x01;
  r[9] = 0x41;
  r[112] = 0xFF;  // OFF and 2 ON: the values 255
  r[113] = 0xFF;
  r[114] = 'O';
  r[115] = 'K';
  return r;
}

void typeOneByteTx(EditSession& session) {
  Draft draft = session.draft();
  draft.cells[0] = "1";
  draft.cells[1] = "41";
  session.setDraft(draft);
}

editing::StoreInputs inputsOf(const Project& project, const Draft& draft) {
  editing::StoreInputs in;
  static_cast<editing::EntryControls&>(in) = draft;
  in.baudIndex = project.settings().baudIndex;
  in.parityIndex = project.settings().parityIndex;
  in.dataBitsIndex = project.settings().dataBitsIndex;
  in.stopBitsIndex = project.settings().stopBitsIndex;
  in.onValue1 = std::to_string(project.settings().onValue1);
  in.offValue = std::to_string(project.settings().offValue);
  in.onValue2 = std::to_string(project.settings().onValue2);
  return in;
}

std::vector<std::uint8_t> recordOf(const Project& project, int index) {
  const auto r = project.record(index);
  return {r.begin(), r.end()};
}

}  // namespace

TEST(Project, StoreUndoSelectOtherRedoGivesTheStoredBytes) {
  Fixture f;
  const auto prepared = preparedRecord();
  ASSERT_EQ(recordOf(f.project, kEntry), std::vector<std::uint8_t>(prepared.begin(), prepared.end()));
  EXPECT_FALSE(f.project.isModified()) << "preparing an entry is not unsaved work";

  typeOneByteTx(f.session);
  EXPECT_TRUE(f.session.draftPending());
  EXPECT_TRUE(f.project.isModified()) << "typing not stored is unsaved work";
  ASSERT_EQ(commands::store(f.project, kEntry, 0, inputsOf(f.project, f.session.draft())).outcome,
            editing::StoreOutcome::Stored);
  // The store's draft ("1") shows as the stored entry does ("01"); the window then shows that.
  f.session.revertDraft();
  EXPECT_FALSE(f.session.draftPending());
  const auto stored = storedRecord();
  const std::vector<std::uint8_t> storedBytes(stored.begin(), stored.end());
  ASSERT_EQ(recordOf(f.project, kEntry), storedBytes);

  f.project.undoStack()->undo();
  f.session.select(kOtherEntry, false, kTestBaudItem);  // zeroes entry 5, which is unused again
  f.project.undoStack()->redo();
  EXPECT_EQ(recordOf(f.project, kEntry), storedBytes);
  EXPECT_TRUE(f.project.isModified());
}

// Each command: what it changes, the signals it gives, and undo / redo with another entry selected
// in between (which prepares that one and discards entry 5 when it is unused).
TEST(Project, CommandsTable) {
  struct Change {
    int record;
    std::size_t offset;
    std::uint8_t value;
  };
  struct Case {
    const char* name;
    std::function<bool(Fixture&)> run;
    std::vector<Change> changes;  // bytes the command sets, with their values
    int entry;                    // the entry that undo and redo announce
    bool settings = false;
    bool layout = false;
  };
  const RecordBytes copied = [] {
    RecordBytes r{};
    r[0] = 1;
    r[2] = 40;  // the index of the entry it was copied from
    r[8] = 0x02;
    return r;
  }();
  const std::vector<Case> cases = {
      {"clear", [](Fixture& f) { return commands::clearEntry(f.project, kEntry, false); },
       {{kEntry, 2, 0}, {kEntry, 3, 0}, {kEntry, 5, 0}, {kEntry, 111, 0}}, kEntry},
      {"clear after typing", [](Fixture& f) { return commands::clearEntry(f.project, kEntry, true); },
       {{kEntry, 2, 0}, {kEntry, 5, 1}, {kEntry, 7, 0}}, kEntry},
      {"clear data", [](Fixture& f) { return commands::clearEntryData(f.project, kEntry); },
       {{kEntry, 3, 0}, {kEntry, 5, 0}, {kEntry, 60, 0}}, kEntry},
      {"paste", [&copied](Fixture& f) { return commands::pasteEntry(f.project, kEntry, copied); },
       {{kEntry, 0, 1}, {kEntry, 2, kEntry}, {kEntry, 8, 2}, {kEntry, 9, 0}}, kEntry},
      {"rename", [](Fixture& f) { return commands::renameEntry(f.project, kEntry, "Door"); },
       {{kEntry, 114, 'D'}, {kEntry, 117, 'r'}, {kEntry, 118, 0}}, kEntry},
      {"contact mode", [](Fixture& f) { return commands::setContactMode(f.project, 2); },
       {{63, 99, 2}}, -1},
      {"transfer settings", [](Fixture& f) { return commands::setTransferSettings(f.project, 5, 0, 0, 1); },
       {{0, 3, 0x58}, {kEntry, 3, 0x58}, {62, 3, 0x58}}, -1, true},
      {"device settings", [](Fixture& f) {
         RecordBytes device{};
         const auto now = f.project.record(63);
         std::copy(now.begin(), now.end(), device.begin());
         device[96] = 1;  // key lock
         return commands::setDeviceSettings(f.project, device);
       },
       {{63, 96, 1}}, -1},
      {"entry serial format", [](Fixture& f) { return commands::setEntrySerialFormat(f.project, kEntry, 0x87); },
       {{kEntry, 3, 0x87}}, kEntry},
      {"convert to 6 keys", [](Fixture& f) { return commands::convertLayout(f.project, 6, kEntry, kTestBaudItem); },
       {{kEntry, 0, 0}, {kEntry, 5, 0}, {0, 2, 0xFF}, {0, 3, kTestBaudItem}}, -1, false, true},
      {"values", [](Fixture& f) { return commands::setValues(f.project, 10, 20, 300); }, {}, -1, true},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const std::vector<std::uint8_t> before = f.tableBytes();
    const project::SettingsBlock settingsBefore = f.project.settings();
    QSignalSpy records(&f.project, &Project::recordsChanged);
    QSignalSpy settings(&f.project, &Project::settingsChanged);
    QSignalSpy layout(&f.project, &Project::layoutChanged);
    QSignalSpy announced(&f.project, &Project::undoneOrRedone);

    ASSERT_TRUE(c.run(f));
    EXPECT_TRUE(f.project.isModified());
    std::vector<std::uint8_t> after = f.tableBytes();
    for (const Change& change : c.changes) EXPECT_EQ(after[at(change.record, change.offset)], change.value) << change.offset;
    EXPECT_EQ(settings.count() > 0, c.settings);
    EXPECT_EQ(layout.count() > 0, c.layout);
    EXPECT_EQ(records.count() > 0, !c.changes.empty() || c.name == std::string("convert to 6 keys"));
    for (const Change& change : c.changes) {
      bool reported = false;
      for (const QList<QVariant>& signal : records)
        reported |= signal[0].toInt() <= change.record && change.record <= signal[1].toInt();
      EXPECT_TRUE(reported) << "record " << change.record;
    }

    f.project.undoStack()->undo();
    EXPECT_EQ(f.tableBytes(), before);
    EXPECT_EQ(f.project.settings(), settingsBefore);
    EXPECT_FALSE(f.project.isModified());
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced[0][0].toInt(), c.entry);

    f.session.select(kOtherEntry, false, kTestBaudItem);
    f.session.select(kEntry, false, kTestBaudItem);  // the entry is selected again when redo announces it
    f.project.undoStack()->redo();
    EXPECT_EQ(f.tableBytes(), after);
    EXPECT_EQ(announced.count(), 2);
  }
}

TEST(Project, ConvertLayoutKeepsItsKeyCountTemplateAndTagForUndo) {
  Fixture f;
  // An opened file's foreign tag; a conversion gives the project this model's tag.
  ProjectContents opened = f.project.contents();
  opened.fileModelTag = {'7', 'B', '5', '3'};
  opened.keyCount = 3;
  f.project.replace(opened, QStringLiteral("door.kpx"), false);
  const auto deviceBefore = recordOf(f.project, 63);

  ASSERT_TRUE(commands::convertLayout(f.project, 6, kEntry, kTestBaudItem));
  EXPECT_EQ(f.project.keyCount(), 6);
  EXPECT_EQ(f.project.fileModelTag(), (ModelTag{0, 0, 0, 0}));
  EXPECT_NE(recordOf(f.project, 63), deviceBefore);

  f.project.undoStack()->undo();
  EXPECT_EQ(f.project.keyCount(), 3);
  EXPECT_EQ(f.project.fileModelTag(), (ModelTag{'7', 'B', '5', '3'}));
  EXPECT_EQ(recordOf(f.project, 63), deviceBefore);
}

TEST(Project, SelectionAndCopyAreNoUnsavedWork) {
  Fixture f;
  QSignalSpy modified(&f.project, &Project::modifiedChanged);
  f.session.select(kOtherEntry, false, kTestBaudItem);
  f.session.copy(kOtherEntry);
  f.session.select(kEntry, true, kTestBaudItem);  // the right button does not prepare
  EXPECT_EQ(f.project.undoStack()->count(), 0);
  EXPECT_FALSE(f.project.isModified());
  EXPECT_EQ(modified.count(), 0);
  // Entry 8 was discarded when left; entry 5, selected with the right button, was not prepared
  // again after it had been discarded.
  EXPECT_EQ(recordOf(f.project, kOtherEntry), std::vector<std::uint8_t>(kRecordSize, 0));
  EXPECT_EQ(recordOf(f.project, kEntry), std::vector<std::uint8_t>(kRecordSize, 0));
}

TEST(Project, PendingRenameCountsOnlyWhenTheNameDiffers) {
  Fixture f;
  ASSERT_TRUE(commands::pasteEntry(f.project, kEntry, [] {
    RecordBytes r{};
    r[0] = 1;
    r[114] = 'A';
    return r;
  }()));
  f.project.undoStack()->setClean();
  Draft draft = f.session.draft();
  draft.pendingName = QStringLiteral("A");
  f.session.setDraft(draft);
  EXPECT_FALSE(f.project.isModified()) << "starting a rename changes nothing";
  draft.pendingName = QStringLiteral("AB");
  f.session.setDraft(draft);
  EXPECT_TRUE(f.project.isModified());
  f.session.revertDraft();
  EXPECT_FALSE(f.project.isModified());
}

TEST(Project, DraftSurvivesStoredChangesAndRoundTripsAsBytes) {
  Fixture f;
  typeOneByteTx(f.session);
  // A change elsewhere in the entry's record (the transfer lists) keeps the typing.
  ASSERT_TRUE(commands::setTransferSettings(f.project, 5, 0, 0, 1));
  EXPECT_TRUE(f.session.draftPending());
  EXPECT_EQ(f.session.draft().cells[1], "41");

  Draft draft = f.session.draft();
  draft.pendingName = QStringLiteral("門");
  const std::optional<Draft> back = decodeDraft(encodeDraft(draft));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, draft);
  QByteArray cut = encodeDraft(draft);
  cut.chop(3);
  EXPECT_FALSE(decodeDraft(cut));
  EXPECT_FALSE(decodeDraft(QByteArray("not a draft")));
}

// The recovery file's draft as earlier versions wrote it (QDataStream, Qt 6.0 format, big-endian):
// "KPDD", version 1, the 100 cells as the texts their fields show (a null text FFFFFFFF, as an
// empty field may give it, or an empty one 00000000), relay, send-mode and read-value positions,
// the five boxes, and whether a name is pending with that name.
QByteArray oldDraftBytes(const QByteArray& emptyCell3To50) {
  QByteArray bytes = QByteArray::fromHex("4B504444" "0001"
                                         "00000004" "00300031"   // cell 0 "01"
                                         "00000004" "00340031"   // cell 1 "41"
                                         "00000002" "9580");     // cell 2 "門"
  bytes += emptyCell3To50.repeated(48);
  bytes += QByteArray::fromHex("00000000").repeated(49);  // cells 51..99
  bytes += QByteArray::fromHex("00000003" "00000016" "FFFFFFFF"  // relay 3, send mode 22, read value -1
                               "0000010000"                      // the third box
                               "01" "00000004" "00410042");      // a pending name "AB"
  return bytes;
}

TEST(Project, DraftBytesOfEarlierVersionsStillRead) {
  Draft expected;
  expected.cells[0] = "01";
  expected.cells[1] = "41";
  expected.cells[2] = "\xAA\xF9";  // 門 in code page 950
  expected.relayItem = 3;
  expected.sendModeItem = 22;
  expected.readValueItem = -1;
  expected.checks = {false, false, true, false, false};
  expected.pendingName = QStringLiteral("AB");
  for (const QByteArray& empty : {QByteArray::fromHex("FFFFFFFF"), QByteArray::fromHex("00000000")}) {
    const std::optional<Draft> draft = decodeDraft(oldDraftBytes(empty));
    ASSERT_TRUE(draft) << empty.toHex().constData();
    EXPECT_EQ(*draft, expected) << empty.toHex().constData();
  }
  // And the draft is written as those versions wrote it.
  EXPECT_EQ(encodeDraft(expected).toHex(), oldDraftBytes(QByteArray::fromHex("00000000")).toHex());
  // One byte short or one too many is no draft.
  EXPECT_FALSE(decodeDraft(oldDraftBytes(QByteArray::fromHex("00000000")).chopped(1)));
  EXPECT_FALSE(decodeDraft(oldDraftBytes(QByteArray::fromHex("00000000")) + '\0'));
}

namespace {

// A reference project file's bytes and what opening them into a project gives.
struct ReferenceFile {
  QByteArray bytes;
  OpenedFile opened;
};

// Nothing when the file cannot be read.
std::optional<ReferenceFile> openReference(const char* name, const Project& project) {
  QFile file(QStringLiteral(KPX_TEST_DATA "/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  ReferenceFile reference{file.readAll(), {}};
  reference.opened = contentsOfFile(std::span(reinterpret_cast<const std::uint8_t*>(reference.bytes.constData()),
                                              static_cast<std::size_t>(reference.bytes.size())),
                                    project.contents(), kDeviceIdentity);
  return reference;
}

}  // namespace

// Opening and saving every reference project gives its bytes back unchanged.
TEST(Project, ReferenceFilesRoundTrip) {
  for (const char* name : {"door.kpx", "advanced.kpx", "saved.kpx", "reference.kpx"}) {
    SCOPED_TRACE(name);
    Project project;
    const std::optional<ReferenceFile> reference = openReference(name, project);
    ASSERT_TRUE(reference);
    ASSERT_EQ(reference->opened.status, OpenStatus::Ok);
    project.replace(reference->opened.contents, QString::fromLatin1(name), false);
    const std::vector<std::uint8_t> saved = project.fileBytes();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(saved.data()), static_cast<qsizetype>(saved.size())),
              reference->bytes);
  }
}

// The reference project's file fields, opened: each of the seven numbers from its own place.
TEST(Project, ReferenceFileSettingsBlock) {
  Project project;
  const std::optional<ReferenceFile> reference = openReference("reference.kpx", project);
  ASSERT_TRUE(reference);
  const OpenedFile& opened = reference->opened;
  ASSERT_EQ(opened.status, OpenStatus::Ok);
  const project::SettingsBlock& s = opened.contents.settings;
  EXPECT_EQ(s.baudIndex, 3);      // 4800
  EXPECT_EQ(s.dataBitsIndex, 1);  // 7 bits
  EXPECT_EQ(s.parityIndex, 2);    // even
  EXPECT_EQ(s.stopBitsIndex, 0);  // 2 bits
  EXPECT_EQ(s.onValue1, 33);
  EXPECT_EQ(s.offValue, 44);
  EXPECT_EQ(s.onValue2, 55);
  EXPECT_EQ(opened.contents.advancedFlag, 0);
  EXPECT_FALSE(opened.contents.advancedFileOpen);
}

TEST(Project, RefusedFilesSayWhy) {
  Project project;
  std::vector<std::uint8_t> bytes(project::kFileSize - 1, 0);
  EXPECT_EQ(contentsOfFile(bytes, project.contents(), kDeviceIdentity).status, OpenStatus::TooShort);
  bytes.assign(project::kFileSize, 0);
  const char tag[] = "7B99";
  std::copy(tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t>(project::kModelTagOffset));
  EXPECT_EQ(contentsOfFile(bytes, project.contents(), kDeviceIdentity).status, OpenStatus::WrongModel);
}

// ---- The draft's one guard: the edit session asks before typing is replaced, left or read past.

namespace {

// Answers the draft question as the test says and records which entries it was asked about.
struct ScriptedQuestion : DraftQuestion {
  std::vector<DraftAnswer> answers;
  std::vector<int> askedFor;
  DraftAnswer askToStore(int entry) override {
    askedFor.push_back(entry);
    if (answers.empty()) return DraftAnswer::Cancel;
    const DraftAnswer answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
};

std::vector<std::uint8_t> bytesOf(const std::array<std::uint8_t, kRecordSize>& r) { return {r.begin(), r.end()}; }

}  // namespace

TEST(EditSessionGuard, SettleAsksOnlyWithTypingAndEachAnswerDoesWhatItSays) {
  struct Case {
    const char* name;
    bool typed;
    DraftAnswer answer;
    SettleOutcome outcome;
    bool asked;
    bool draftStillPending;
    std::array<std::uint8_t, kRecordSize> (*record)();
  };
  const Case cases[] = {
      {"nothing typed", false, DraftAnswer::Cancel, SettleOutcome::Settled, false, false, preparedRecord},
      {"取消", true, DraftAnswer::Cancel, SettleOutcome::Cancelled, true, true, preparedRecord},
      {"不儲存", true, DraftAnswer::DontStore, SettleOutcome::Settled, true, false, preparedRecord},
      {"儲存", true, DraftAnswer::Store, SettleOutcome::Settled, true, false, storedRecord},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    ScriptedQuestion question;
    question.answers = {c.answer};
    f.session.setDraftQuestion(&question);
    if (c.typed) typeOneByteTx(f.session);
    EXPECT_EQ(f.session.settleDraft(), c.outcome);
    EXPECT_EQ(question.askedFor, c.asked ? std::vector<int>{kEntry} : std::vector<int>{});
    EXPECT_EQ(f.session.draftPending(), c.draftStillPending);
    EXPECT_EQ(recordOf(f.project, kEntry), bytesOf(c.record()));
    EXPECT_EQ(f.session.currentIndex(), kEntry);
  }
}

TEST(EditSessionGuard, PressingTheSelectedEntryAsksAsAnotherEntryDoes) {
  enum class Left { Prepared, Stored, Zeroed };
  struct Case {
    const char* name;
    int target;
    bool rightButton;
    DraftAnswer answer;
    SelectOutcome outcome;
    int selectedAfter;
    bool typingKept;
    Left entry5;  // entry 5's bytes afterwards
  };
  const Case cases[] = {
      {"own field, 取消", kEntry, false, DraftAnswer::Cancel, SelectOutcome::Cancelled, kEntry, true, Left::Prepared},
      {"own field right, 取消", kEntry, true, DraftAnswer::Cancel, SelectOutcome::Cancelled, kEntry, true, Left::Prepared},
      // Still unused: the left press prepares it again.
      {"own field, 不儲存", kEntry, false, DraftAnswer::DontStore, SelectOutcome::Prepared, kEntry, false, Left::Prepared},
      {"own field, 儲存", kEntry, false, DraftAnswer::Store, SelectOutcome::Selected, kEntry, false, Left::Stored},
      {"other field, 取消", kOtherEntry, false, DraftAnswer::Cancel, SelectOutcome::Cancelled, kEntry, true, Left::Prepared},
      // Entry 8 was zeroed when it was left: the left press prepares it; entry 5, unused, is zeroed.
      {"other field, 不儲存", kOtherEntry, false, DraftAnswer::DontStore, SelectOutcome::Prepared, kOtherEntry, false,
       Left::Zeroed},
      {"other field right, 儲存", kOtherEntry, true, DraftAnswer::Store, SelectOutcome::Selected, kOtherEntry, false,
       Left::Stored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    ScriptedQuestion question;
    question.answers = {c.answer};
    f.session.setDraftQuestion(&question);
    typeOneByteTx(f.session);
    f.session.setCurrentCell(1);
    EXPECT_EQ(f.session.requestSelect(c.target, c.rightButton, kTestBaudItem), c.outcome);
    EXPECT_EQ(question.askedFor, std::vector<int>{kEntry});
    EXPECT_EQ(f.session.currentIndex(), c.selectedAfter);
    EXPECT_EQ(f.session.draftPending(), c.typingKept);
    if (c.typingKept) {
      EXPECT_EQ(f.session.draft().cells[1], "41");
      EXPECT_EQ(f.session.currentCell(), 1) << "a cancelled press leaves the cursor where it was";
    } else {
      EXPECT_EQ(f.session.currentCell(), 0);
    }
    const std::array<std::uint8_t, kRecordSize> expected =
        c.entry5 == Left::Prepared ? preparedRecord() : c.entry5 == Left::Stored ? storedRecord() : RecordBytes{};
    EXPECT_EQ(recordOf(f.project, kEntry), bytesOf(expected));
  }
}

TEST(EditSessionGuard, ALeftPressIntoTheNameBeingTypedKeepsTheRename) {
  Fixture f;
  ScriptedQuestion question;
  f.session.setDraftQuestion(&question);
  Draft draft = f.session.draft();
  draft.pendingName = QStringLiteral("AB");
  f.session.setDraft(draft);
  EXPECT_EQ(f.session.requestSelect(kEntry, false, kTestBaudItem), SelectOutcome::KeepsRename);
  EXPECT_TRUE(question.askedFor.empty());
  EXPECT_EQ(f.session.draft().pendingName, QStringLiteral("AB"));
  // The right button on it opens the menu, which leaves the name: that asks.
  EXPECT_EQ(f.session.requestSelect(kEntry, true, kTestBaudItem), SelectOutcome::Cancelled);
  EXPECT_EQ(question.askedFor, std::vector<int>{kEntry});
}

TEST(EditSessionGuard, StoringThePendingNameWritesItAndRefusesWhatCodePage950CannotHold) {
  Fixture f;
  ScriptedQuestion question;
  question.answers = {DraftAnswer::Store, DraftAnswer::Store};
  f.session.setDraftQuestion(&question);
  QSignalSpy refused(&f.session, &EditSession::renameRefused);
  Draft draft = f.session.draft();
  draft.pendingName = QString::fromUtf8("\xF0\x9F\x98\x80");  // an emoji: not in code page 950
  f.session.setDraft(draft);
  EXPECT_EQ(f.session.settleDraft(), SettleOutcome::Refused);
  EXPECT_EQ(refused.count(), 1);
  EXPECT_EQ(recordOf(f.project, kEntry), bytesOf(preparedRecord()));

  draft.pendingName = QStringLiteral("Door");
  f.session.setDraft(draft);
  EXPECT_EQ(f.session.settleDraft(), SettleOutcome::Settled);
  const auto r = f.project.record(kEntry);
  EXPECT_EQ(std::string(r.begin() + rec::kRecordName, r.begin() + rec::kRecordName + 4), "Door");
  EXPECT_FALSE(f.session.draftPending());
}

TEST(EditSessionGuard, ARefusedStoreKeepsTheTypingAndNamesTheCell) {
  Fixture f;
  ScriptedQuestion question;
  question.answers = {DraftAnswer::Store};
  f.session.setDraftQuestion(&question);
  QSignalSpy refused(&f.session, &EditSession::storeRefused);
  Draft draft = f.session.draft();
  draft.cells[0] = "1";
  draft.cells[1] = "4G";  // not hexadecimal
  f.session.setDraft(draft);
  EXPECT_EQ(f.session.requestSelect(kOtherEntry, false, kTestBaudItem), SelectOutcome::Refused);
  ASSERT_EQ(refused.count(), 1);
  const auto result = refused.front().front().value<editing::StoreResult>();
  EXPECT_EQ(result.outcome, editing::StoreOutcome::MalformedHexCell);
  EXPECT_EQ(result.cell, 1);
  EXPECT_EQ(f.session.currentIndex(), kEntry);
  EXPECT_EQ(f.session.draft().cells[1], "4G");
  EXPECT_EQ(recordOf(f.project, kEntry), bytesOf(preparedRecord()));
}

TEST(EditSessionGuard, WithoutAQuestionTypingIsNeverDropped) {
  Fixture f;
  typeOneByteTx(f.session);
  EXPECT_EQ(f.session.settleDraft(), SettleOutcome::Cancelled);
  EXPECT_EQ(f.session.requestSelect(kOtherEntry, false, kTestBaudItem), SelectOutcome::Cancelled);
  EXPECT_TRUE(f.session.draftPending());
  // A question given for one call is asked in that call only.
  ScriptedQuestion once;
  once.answers = {DraftAnswer::DontStore};
  EXPECT_EQ(f.session.settleDraft(once), SettleOutcome::Settled);
  EXPECT_EQ(once.askedFor, std::vector<int>{kEntry});
  EXPECT_FALSE(f.session.draftPending());
  typeOneByteTx(f.session);
  EXPECT_EQ(f.session.settleDraft(), SettleOutcome::Cancelled);
  EXPECT_EQ(once.askedFor.size(), 1u);
}

TEST(EditSessionGuard, ValueTypingIsUnsavedWorkAndSettlesWithoutAQuestion) {
  struct Case {
    const char* name;
    int field;
    const char* text;
    bool pending;                  // differs from the project's value
    SettleOutcome outcome;
    std::array<std::int32_t, 3> values;  // the project's values after settling
    int refusedField;              // -1: none
  };
  // A new project's values are 255 each.
  const Case cases[] = {
      {"the value it shows", 0, "255", false, SettleOutcome::Settled, {255, 255, 255}, -1},
      {"1 ON 0", 0, "0", true, SettleOutcome::Settled, {0, 255, 255}, -1},
      {"OFF 12", 1, "12", true, SettleOutcome::Settled, {255, 12, 255}, -1},
      {"2 ON 254", 2, "254", true, SettleOutcome::Settled, {255, 255, 254}, -1},
      {"OFF 256", 1, "256", true, SettleOutcome::Refused, {255, 255, 255}, editing::kOffValueField},
      {"2 ON -1", 2, "-1", true, SettleOutcome::Refused, {255, 255, 255}, editing::kOnValue2Field},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    ScriptedQuestion question;
    f.session.setDraftQuestion(&question);
    QSignalSpy modified(&f.project, &Project::modifiedChanged);
    QSignalSpy refused(&f.session, &EditSession::storeRefused);
    f.session.setValueTyping(c.field, QString::fromLatin1(c.text));
    EXPECT_EQ(f.session.valueTypingPending(), c.pending);
    EXPECT_EQ(f.project.isModified(), c.pending) << "the title's * follows value typing";
    EXPECT_EQ(modified.count(), c.pending ? 1 : 0);
    EXPECT_FALSE(f.session.draftPending()) << "value typing is not the entry's";
    EXPECT_EQ(f.session.settleDraft(), c.outcome);
    EXPECT_TRUE(question.askedFor.empty());
    const project::SettingsBlock& s = f.project.settings();
    EXPECT_EQ((std::array<std::int32_t, 3>{s.onValue1, s.offValue, s.onValue2}), c.values);
    if (c.refusedField < 0) {
      EXPECT_EQ(refused.count(), 0);
      EXPECT_FALSE(f.session.valueTypingPending());
      EXPECT_EQ(f.project.isModified(), c.pending) << "a committed value is an undo step";
    } else {
      ASSERT_EQ(refused.count(), 1);
      EXPECT_EQ(refused.front().front().value<editing::StoreResult>().cell, c.refusedField);
      EXPECT_TRUE(f.session.valueTypingPending()) << "a refused value stays typed";
    }
  }
}

TEST(EditSessionGuard, StoringTakesTheTypedValuesIntoTheEntry) {
  Fixture f;
  typeOneByteTx(f.session);
  f.session.setValueTyping(1, QStringLiteral("7"));
  EXPECT_EQ(f.session.storeDraft().outcome, editing::StoreOutcome::Stored);
  // As storedRecord, with OFF 7 in the entry's OFF byte and its copy.
  auto expected = storedRecord();
  expected[rec::kOffValue] = 0x07;
  expected[rec::kOffValueCopy] = 0x07;
  EXPECT_EQ(recordOf(f.project, kEntry), bytesOf(expected));
  EXPECT_FALSE(f.session.unsavedTyping());
}

// A layout apply and a conversion select entry 0; their undo and redo select again, so the entry
// left with prepared bytes is always the selected one.
TEST(Project, LayoutUndoAndRedoSelectAgain) {
  struct Case {
    const char* name;
    bool (*run)(Project&, int keys, int selected, int testBaudItem);
  };
  const Case cases[] = {{"apply", commands::applyLayout}, {"convert", commands::convertLayout}};
  const std::vector<std::uint8_t> prepared = bytesOf(preparedRecord());
  const std::vector<std::uint8_t> zero(kRecordSize, 0);
  // An entry of a new project never selected: 0 but SendMode 1.
  std::vector<std::uint8_t> newEntry(kRecordSize, 0);
  newEntry[rec::kSendMode] = 0x01;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    ASSERT_EQ(recordOf(f.project, 0), newEntry);
    ASSERT_TRUE(c.run(f.project, 6, kEntry, kTestBaudItem));
    EXPECT_EQ(f.session.currentIndex(), 0);
    EXPECT_EQ(recordOf(f.project, 0), prepared);
    EXPECT_EQ(recordOf(f.project, kEntry), zero);

    f.session.select(kOtherEntry, false, kTestBaudItem);
    EXPECT_EQ(recordOf(f.project, 0), zero);
    EXPECT_EQ(recordOf(f.project, kOtherEntry), prepared);

    f.project.undoStack()->undo();
    EXPECT_EQ(f.session.currentIndex(), kEntry) << "undo selects the entry selected before";
    EXPECT_EQ(recordOf(f.project, kEntry), prepared);
    EXPECT_EQ(recordOf(f.project, 0), newEntry) << "entry 0 as the new project had it";
    EXPECT_EQ(recordOf(f.project, kOtherEntry), zero);

    f.project.undoStack()->redo();
    EXPECT_EQ(f.session.currentIndex(), 0) << "redo selects entry 0 again";
    EXPECT_EQ(recordOf(f.project, 0), prepared);
    EXPECT_EQ(recordOf(f.project, kEntry), zero);
    EXPECT_EQ(recordOf(f.project, kOtherEntry), zero);
    EXPECT_EQ(f.project.keyCount(), 6);
  }
}

// What a new editor starts with, before any project is made or opened.
TEST(Project, StartValues) {
  Project project;
  EditSession session{project};
  EXPECT_EQ(session.currentIndex(), -1);
  EXPECT_EQ(session.currentCell(), 0);
  EXPECT_EQ(session.asciiMode(), 0);
  EXPECT_FALSE(session.cellsEdited());
  EXPECT_FALSE(session.unsavedTyping());
  EXPECT_EQ(project.advancedFlag(), 0);
  EXPECT_FALSE(project.advancedFileOpen());
  EXPECT_FALSE(project.isModified());
  EXPECT_TRUE(project.untitled());
  EXPECT_EQ(project.fileName(), QStringLiteral("NU.kpx"));
  EXPECT_EQ(project.fileModelTag(), (ModelTag{0, 0, 0, 0}));
  EXPECT_EQ(project.deviceIdentity(), "KSV R-7B52");
  EXPECT_EQ(project.keyCount(), 0);
  for (auto b : session.clipboard()) ASSERT_EQ(b, 0);
  // The start-up table: bytes 2..108 of every record FF, the rest 0.
  EXPECT_EQ(project.record(0)[2], 0xFF);
  EXPECT_EQ(project.record(0)[108], 0xFF);
  EXPECT_EQ(project.record(0)[109], 0x00);
  EXPECT_EQ(project.record(63)[0], 0x00);
}

// The recovery snapshot of a project and its session, and back into a fresh editor: the stored
// bytes, the draft of the entry being typed, "cells edited", the value typing and the fingerprint.
TEST(RecoverySnapshotOf, RoundTripIntoANewEditor) {
  Fixture f;
  typeOneByteTx(f.session);
  f.session.setCellsEdited(true);
  f.session.setValueTyping(2, QStringLiteral("9"));
  const FileFingerprint disk{true, 13732, 42, QByteArray(32, '\x11')};
  const std::optional<RecoverySnapshot> snapshot = snapshotOf(f.project, f.session, disk);
  ASSERT_TRUE(snapshot.has_value());
  EXPECT_EQ(snapshot->draftEntry, kEntry);
  EXPECT_TRUE(snapshot->cellsEdited);
  EXPECT_EQ(snapshot->valueTyping, (ValueTyping{std::nullopt, std::nullopt, QStringLiteral("9")}));
  EXPECT_EQ(snapshot->fileOnDisk, disk);
  EXPECT_EQ(snapshot->projectBytes.size(), 13732);

  Project project;
  EditSession session{project};
  ASSERT_TRUE(restoreSnapshot(project, session, *snapshot));
  EXPECT_TRUE(project.isModified());
  EXPECT_EQ(session.currentIndex(), kEntry);
  EXPECT_EQ(session.draft().cells[0], "1");
  EXPECT_EQ(session.draft().cells[1], "41");
  EXPECT_TRUE(session.draftPending());
  EXPECT_TRUE(session.cellsEdited());
  EXPECT_EQ(session.valueTyping()[2], QStringLiteral("9"));
  EXPECT_EQ(recordOf(project, kEntry), bytesOf(preparedRecord()));

  // Nothing unsaved: no snapshot.
  Fixture clean;
  EXPECT_FALSE(snapshotOf(clean.project, clean.session, disk).has_value());
  // Bytes that are not a project of this model change nothing.
  RecoverySnapshot foreign = *snapshot;
  foreign.projectBytes = QByteArray(13732, '\0');
  Project untouched;
  EditSession untouchedSession{untouched};
  EXPECT_FALSE(restoreSnapshot(untouched, untouchedSession, foreign));
  EXPECT_FALSE(untouched.isModified());
}
