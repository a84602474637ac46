// "檢查專案(&K)": the check runs on the project as it stands and lists its findings.
#include <QTreeWidget>
#include <QtTest>

#include "editor/dialogs/project_check_dialog.h"
#include "ui_fixture.h"

using kpx::test::EditorFixture;

class TestProjectCheckDialog : public QObject {
  Q_OBJECT

 private slots:
  void newProjectHasNoFindings();
  void linkToAnUnusedEntryIsListed();
  void typingIsSettledBeforeTheCheck_data();
  void typingIsSettledBeforeTheCheck();
};

namespace {

// Chooses the menu item and returns the rows of the dialog it opens: severity, entry, field, text.
QList<QStringList> checkRows(EditorFixture& f) {
  f.item("menuCheckProject")->trigger();
  QList<QStringList> rows;
  auto* dialog = f.form->findChild<kpx::ProjectCheckDialog*>(QStringLiteral("ProjectCheckDialog"));
  if (!dialog || !dialog->isVisible()) return rows;
  const QTreeWidget* list = dialog->findingList();
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    rows.append({item->text(0), item->text(1), item->text(2), item->text(3)});
  }
  dialog->close();  // deletes itself
  return rows;
}

}  // namespace

void TestProjectCheckDialog::newProjectHasNoFindings() {
  EditorFixture f;
  f.newProject();
  const QList<QStringList> rows = checkRows(f);
  QCOMPARE(rows, (QList<QStringList>{{QString(), QString(), QString(), QStringLiteral("沒有發現問題")}}));
}

void TestProjectCheckDialog::linkToAnUnusedEntryIsListed() {
  EditorFixture f;
  f.newProject();
  // Entry 1 sends one byte and links its RX1 reply to entry 9, which is not in use.
  f.select(0);
  f.type(0, QStringLiteral("01"));
  f.type(1, QStringLiteral("41"));
  f.type(65, QStringLiteral("9"));
  f.store();
  QVERIFY(f.project().table().inUse(0));
  const QList<QStringList> rows = checkRows(f);
  const QStringList expected{QStringLiteral("警告"), QStringLiteral("1"), QStringLiteral("RX1 連結"),
                             QStringLiteral("按鍵 1「OK」: RX1 連結 9 指向按鍵 9，該按鍵未使用 "
                                            "(連結值 N 指第 N 號按鍵 (記錄索引 N−1))")};
  QVERIFY2(rows.contains(expected), qPrintable(QStringLiteral("rows: %1").arg(rows.size())));
  // The same check no longer finds it once entry 9 is in use.
  f.select(8);
  f.type(0, QStringLiteral("01"));
  f.type(1, QStringLiteral("42"));
  f.store();
  QVERIFY(!checkRows(f).contains(expected));
}

void TestProjectCheckDialog::typingIsSettledBeforeTheCheck_data() {
  QTest::addColumn<int>("answer");       // kpx::Answer to "按鍵 1 尚未儲存，是否儲存?"
  QTest::addColumn<bool>("checked");     // the dialog opened
  QTest::addColumn<bool>("linkListed");  // the link typed but not stored is among its findings
  QTest::newRow("儲存: the typed link is checked") << int(kpx::Answer::Save) << true << true;
  QTest::newRow("不儲存: the stored entry is checked") << int(kpx::Answer::Discard) << true << false;
  QTest::newRow("取消: nothing is checked") << int(kpx::Answer::Cancel) << false << false;
}

void TestProjectCheckDialog::typingIsSettledBeforeTheCheck() {
  QFETCH(int, answer);
  QFETCH(bool, checked);
  QFETCH(bool, linkListed);
  EditorFixture f;
  f.newProject();
  // Entry 1 stored with one byte and no link; then its RX1 link to the unused entry 9 is typed
  // and not stored: the cells show what the table does not hold.
  f.select(0);
  f.type(0, QStringLiteral("01"));
  f.type(1, QStringLiteral("41"));
  f.store();
  f.type(65, QStringLiteral("9"));
  QVERIFY(f.form->session().draftPending());
  f.prompts.threeWayAnswers = {static_cast<kpx::Answer>(answer)};
  f.prompts.threeWayQuestions.clear();
  f.item("menuCheckProject")->trigger();
  QCOMPARE(f.prompts.threeWayQuestions.size(), std::size_t{1});
  QCOMPARE(f.prompts.threeWayQuestions[0].text, QStringLiteral("按鍵 1 尚未儲存，是否儲存?"));
  auto* dialog = f.form->findChild<kpx::ProjectCheckDialog*>(QStringLiteral("ProjectCheckDialog"));
  QCOMPARE(dialog != nullptr && dialog->isVisible(), checked);
  // 取消 keeps the typing as it was.
  QCOMPARE(f.form->session().draftPending(), !checked);
  if (!dialog) return;
  const QString warning = QStringLiteral("按鍵 1「OK」: RX1 連結 9 指向按鍵 9，該按鍵未使用 "
                                         "(連結值 N 指第 N 號按鍵 (記錄索引 N−1))");
  bool listed = false;
  const QTreeWidget* list = dialog->findingList();
  for (int i = 0; i < list->topLevelItemCount(); ++i) listed = listed || list->topLevelItem(i)->text(3) == warning;
  QCOMPARE(listed, linkListed);
  dialog->close();
}

QTEST_MAIN(TestProjectCheckDialog)
#include "test_project_check_dialog.moc"
