// "列印/匯出 PDF...(&P)": the sheet reads the stored table only once unsaved typing is settled.
#include <QtTest>

#include "editor/controllers/print_controller.h"
#include "print/commissioning_sheet.h"
#include "ui_fixture.h"

using kpx::test::EditorFixture;

// Both tests ask for the sheet's input directly instead of printing it. An empty optional means
// that the user cancelled.
class TestPrintController : public QObject {
  Q_OBJECT

 private slots:
  void typingIsSettledBeforeTheSheet_data();
  void typingIsSettledBeforeTheSheet();
  void nothingPendingAsksNothing();
};

void TestPrintController::typingIsSettledBeforeTheSheet_data() {
  QTest::addColumn<int>("answer");   // kpx::Answer to "按鍵 1 尚未儲存，是否儲存?"
  QTest::addColumn<bool>("printed");
  QTest::addColumn<int>("txByte2");  // the sheet's record 0, cell 1
  QTest::newRow("儲存: the typed byte is printed") << int(kpx::Answer::Save) << true << 0x42;
  QTest::newRow("不儲存: the stored byte is printed") << int(kpx::Answer::Discard) << true << 0x41;
  // The 0 is never compared, since the test returns early when there is no sheet.
  QTest::newRow("取消: nothing is printed") << int(kpx::Answer::Cancel) << false << 0;
}

void TestPrintController::typingIsSettledBeforeTheSheet() {
  QFETCH(int, answer);
  QFETCH(bool, printed);
  QFETCH(int, txByte2);
  EditorFixture f;
  f.newProject();
  // Entry 1 stored as 01 41, then 42 typed over its second byte and not stored.
  f.select(0);
  f.type(0, QStringLiteral("01"));
  f.type(1, QStringLiteral("41"));
  f.store();
  f.type(1, QStringLiteral("42"));
  // Without a pending draft no question would be asked, and the three rows could not differ.
  QVERIFY(f.form->session().draftPending());
  // The answer has to be queued first, because the question is asked inside settledSheetInput().
  // Clearing the recorded questions makes the count below cover that call alone.
  f.prompts.threeWayAnswers = {static_cast<kpx::Answer>(answer)};
  f.prompts.threeWayQuestions.clear();
  const std::optional<kpx::print::SheetInput> sheet = f.form->printing().settledSheetInput();
  QCOMPARE(f.prompts.threeWayQuestions.size(), std::size_t{1});
  QCOMPARE(f.prompts.threeWayQuestions[0].text, QStringLiteral("按鍵 1 尚未儲存，是否儲存?"));
  QCOMPARE(sheet.has_value(), printed);
  // Saving and discarding both settle the draft; cancelling leaves it pending.
  QCOMPARE(f.form->session().draftPending(), !printed);
  if (!sheet) return;
  QCOMPARE(int(sheet->table.record(0)[kpx::rec::kCellBytes + 0]), 0x01);
  QCOMPARE(int(sheet->table.record(0)[kpx::rec::kCellBytes + 1]), txByte2);
  // The cells now show what the sheet prints.
  QCOMPARE(f.cell(1)->text(), QString::number(txByte2, 16).toUpper());
}

void TestPrintController::nothingPendingAsksNothing() {
  EditorFixture f;
  f.newProject();
  f.select(0);
  f.type(0, QStringLiteral("01"));
  f.type(1, QStringLiteral("41"));
  f.store();
  // Questions from the setup are dropped, so an empty list afterwards shows that a stored entry is
  // printed without asking.
  f.prompts.threeWayQuestions.clear();
  const std::optional<kpx::print::SheetInput> sheet = f.form->printing().settledSheetInput();
  QVERIFY(f.prompts.threeWayQuestions.empty());
  QVERIFY(sheet.has_value());
  QCOMPARE(int(sheet->table.record(0)[kpx::rec::kCellBytes + 1]), 0x41);
}

QTEST_MAIN(TestPrintController)
#include "test_print_controller.moc"
