// The settings controller alone: "進階設定" follows the project, its dialogs are made when wanted
// and what they give back becomes one change of the project.
#include <QAction>
#include <QUndoStack>
#include <QtTest>

#include "editor/controllers/file_controller.h"
#include "editor/controllers/record_controller.h"
#include "editor/controllers/settings_controller.h"
#include "session/edit_session.h"
#include "session/project.h"
#include "tools/advanced_settings_dialog.h"
#include "tools/serial_settings_dialogs.h"
#include "ui_fixture.h"

// Exercises the settings controller without a main window, through real project, session, record
// and file controllers with scripted prompts. Each test builds its own rig, so no project,
// selection or undo history carries over. Dialog results are fed in by emitting the dialogs'
// accept signals directly, and the effect is read back from the project's records and undo stack.
class TestSettingsController : public QObject {
  Q_OBJECT

 private slots:
  void advancedItemFollowsTheProject();
  void entrySerialDialogWantsASelection();
  void acceptedValuesAreOneChange();
};

namespace {

// Members are built in declaration order and destroyed in reverse, and each one takes references
// to those above it, so the order must stay.
struct Rig {
  kpx::test::ScriptedPrompts prompts;
  kpx::session::Project project;
  kpx::session::EditSession session{project};
  kpx::RecordController records{project, session, prompts, nullptr};
  kpx::FileController files{project, session, prompts, records, nullptr};
  kpx::SettingsController settings{project, session, prompts, files, nullptr};
};

}  // namespace

void TestSettingsController::advancedItemFollowsTheProject() {
  Rig rig;
  QCOMPARE(rig.settings.advancedAction()->objectName(), QStringLiteral("menuAdvSetting"));
  QCOMPARE(rig.settings.advancedAction()->text(), QStringLiteral("進階設定"));
  QVERIFY(!rig.settings.advancedAction()->isEnabled());
  // An unreadable file opens nothing, and the item stays off.
  QVERIFY(!rig.files.open(QStringLiteral(KPX_TEST_DATA "/missing.kpx")));
  QVERIFY(!rig.settings.advancedAction()->isEnabled());
  QVERIFY(rig.files.open(QStringLiteral(KPX_TEST_DATA "/door.kpx")));
  QVERIFY(rig.settings.advancedAction()->isEnabled());
}

void TestSettingsController::entrySerialDialogWantsASelection() {
  Rig rig;
  // With nothing selected the request must leave the dialog hidden; the same call shows it once an
  // entry is selected.
  rig.settings.showEntrySerialDialog();
  QVERIFY(!rig.settings.entrySerialDialog().isVisible());
  rig.session.select(2, false, 5);
  rig.settings.showEntrySerialDialog();
  QVERIFY(rig.settings.entrySerialDialog().isVisible());
  rig.settings.entrySerialDialog().reject();
}

void TestSettingsController::acceptedValuesAreOneChange() {
  Rig rig;
  kpx::session::RecordBytes device{};
  device[0] = 0x12;
  device[99] = 0x02;
  emit rig.settings.advancedSettingsDialog().settingsAccepted(device);
  QCOMPARE(rig.project.undoStack()->count(), 1);
  QCOMPARE(int(rig.project.record(63)[0]), 0x12);
  // Bytes 0 and 99 both arrive through the single undo step counted above.
  QCOMPARE(int(rig.project.record(63)[99]), 0x02);
  rig.project.undoStack()->undo();
  QCOMPARE(int(rig.project.record(63)[0]), 0x00);
  // The entry serial dialog's format goes into byte 3 of its entry.
  emit rig.settings.entrySerialDialog().formatAccepted(4, 0x27);
  QCOMPARE(int(rig.project.record(4)[3]), 0x27);
  // Still 1, not 2: the undone command stayed on the stack, and pushing a new one discards it
  // first.
  QCOMPARE(rig.project.undoStack()->count(), 1);
}

QTEST_MAIN(TestSettingsController)
#include "test_settings_controller.moc"
