// The readable project JSON against the window: a document that gives one entry's TX bytes builds
// the very file the window saves after a new project, those bytes typed and stored.
#include <QtTest>

#include "file_bytes.h"
#include "project_build.h"
#include "ui_fixture.h"

using kpx::test::EditorFixture;

class TestJsonBuild : public QObject {
  Q_OBJECT

 private slots:
  void oneLineDocumentIsTheSavedNewProject_data();
  void oneLineDocumentIsTheSavedNewProject();
};

void TestJsonBuild::oneLineDocumentIsTheSavedNewProject_data() {
  QTest::addColumn<int>("entry");
  QTest::addColumn<QStringList>("typed");  // cell 0 (the count) onwards
  QTest::addColumn<QString>("json");
  QTest::newRow("entry 1") << 0 << QStringList{"03", "41", "42", "43"}
                           << QStringLiteral(R"({"entries": [{"number": 1, "tx": "41 42 43"}]})");
  QTest::newRow("entry 3, count typed as one digit") << 2 << QStringList{"2", "0D", "0A"}
                                                 << QStringLiteral(R"({"entries": [{"number": 3, "tx": "0D 0A"}]})");
}

void TestJsonBuild::oneLineDocumentIsTheSavedNewProject() {
  QFETCH(int, entry);
  QFETCH(QStringList, typed);
  QFETCH(QString, json);
  EditorFixture f;
  f.newProject();
  f.select(entry);
  QCOMPARE(f.focused(), f.cell(0));
  for (const QString& text : typed) {
    QTest::keyClicks(f.focused(), text);
    QTest::keyClick(f.focused(), Qt::Key_Return);
  }
  f.store();
  QVERIFY(f.prompts.messages.empty());
  f.prompts.saveNames = {f.path("typed.kpx")};
  f.form->saveProject();
  QVERIFY(!f.project().isModified());
  const QByteArray saved = kpx::test::readAll(f.path("typed.kpx"));

  std::string error;
  const auto built = kpx::cli::buildProject(json.toStdString(), error);
  QVERIFY2(built.has_value(), error.c_str());
  QCOMPARE(QByteArray(reinterpret_cast<const char*>(built->data()), static_cast<qsizetype>(built->size())), saved);
}

QTEST_MAIN(TestJsonBuild)
#include "test_json_build.moc"
