// Captions and places of every form: in the designed language each control stands where the design
// put it; in English every visible caption shows whole, no two visible controls lie over one
// another (except where the design itself lays them so) and every control lies inside its form.
#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QtTest>
#include <map>

#include "app/startup.h"
#include "caption_checks.h"
#include "editor/dialogs/project_check_dialog.h"
#include "i18n/language.h"
#include "ui_fixture.h"

using kpx::test::FormsFixture;

namespace {

struct FormUnderTest {
  QString name;
  QWidget* form;
};

// The program's forms in the language set up, with a new project, and the project check dialog
// (laid out by Qt) shown with its findings.
struct OpenForms {
  FormsFixture f;
  kpx::ProjectCheckDialog check;

  OpenForms() {
    f.form().newProject();
    check.setFindings({});
    check.show();
  }

  // Every form whose controls are placed by hand, and the project check dialog.
  std::vector<FormUnderTest> all() {
    const kpx::Forms& forms = f.app->forms();
    return {{QStringLiteral("main window"), f.form().findChild<QWidget*>(QStringLiteral("clientArea"))},
            {QStringLiteral("load dialog"), &forms.loadDialog},
            {QStringLiteral("test console"), &forms.console},
            {QStringLiteral("entry serial dialog"), &forms.entrySerialDialog},
            {QStringLiteral("baud dialog"), &forms.baudDialog},
            {QStringLiteral("keyboard picker"), &forms.keyboardPicker},
            {QStringLiteral("password dialog"), &forms.passwordDialog},
            {QStringLiteral("advanced settings"), &forms.advancedSettingsDialog},
            {QStringLiteral("project check"), &check}};
  }
};

}  // namespace

class TestCaptionFit : public QObject {
  Q_OBJECT

 private slots:
  void designedPlacesInTheDesignedLanguage();
  void everyFormFitsInEnglish();
  void everyLedModelsLoopListFitsInEnglish();

 private:
  // The pairs of controls that the design lays over one another, per form, as found in the
  // designed language.
  std::map<QString, std::set<std::pair<int, int>>> designedOverlaps_;
};

void TestCaptionFit::designedPlacesInTheDesignedLanguage() {
  kpx::app::setUpApplication(*qApp, kpx::i18n::Language::TraditionalChinese);
  OpenForms open;
  const FormsFixture& f = open.f;
  // Where the design puts them, whatever their captions would need in another language.
  const std::pair<const char*, QRect> places[] = {
      {"Button1", {492, 516, 65, 25}},    {"Button2", {564, 516, 65, 25}}, {"Button3", {588, 916, 65, 25}},
      {"ComboBox8", {364, 32, 89, 21}},   {"Label31", {332, 36, 0, 0}},     {"rbJointSetting2", {176, 56, 62, 21}},
      {"CheckBox1", {20, 400, 80, 0}},    {"lblTestBaud", {756, 240, 0, 0}}, {"Image7", {544, 8, 121, 353}},
  };
  QWidget* client = f.form().findChild<QWidget*>(QStringLiteral("clientArea"));
  QVERIFY(client);
  for (const auto& [name, place] : places) {
    const QWidget* control = client->findChild<QWidget*>(QString::fromLatin1(name));
    QVERIFY2(control, name);
    // A zero width or height stands for "as the caption makes it".
    QCOMPARE(control->pos(), place.topLeft());
    if (place.width() > 0) QCOMPARE(control->width(), place.width());
    if (place.height() > 0) QCOMPARE(control->height(), place.height());
  }
  const kpx::Forms& forms = f.app->forms();
  const std::pair<QWidget*, QSize> sizes[] = {
      {&forms.loadDialog, {270, 124}},    {&forms.console, {322, 241}},
      {&forms.entrySerialDialog, {261, 195}}, {&forms.baudDialog, {261, 195}},
      {&forms.passwordDialog, {218, 336}}, {&forms.advancedSettingsDialog, {365, 202}},
      {&forms.keyboardPicker, {430, 210}},
  };
  for (const auto& [dialog, size] : sizes) QCOMPARE(dialog->size(), size);
  for (const FormUnderTest& form : open.all()) designedOverlaps_[form.name] = kpx::test::overlappingPairs(*form.form);
}

void TestCaptionFit::everyFormFitsInEnglish() {
  kpx::app::setUpApplication(*qApp, kpx::i18n::Language::English);
  OpenForms open;
  QVERIFY(QTest::qWaitForWindowExposed(&open.check));
  for (const FormUnderTest& form : open.all()) {
    const QStringList problems = kpx::test::formProblems(*form.form, designedOverlaps_[form.name]);
    QVERIFY2(problems.isEmpty(), qPrintable(form.name + QStringLiteral(":\n  ") + problems.join(QStringLiteral("\n  "))));
  }
  // The client area checked above is what the main window scrolls: every control that the wider
  // captions moved beyond the window can be scrolled to.
  auto* scroll = open.f.form().findChild<QScrollArea*>(QStringLiteral("scrollArea"));
  QVERIFY(scroll);
  QCOMPARE(scroll->widget(), open.all().front().form);
}

// The loop lists change their items with the model chosen: each model's items fit too.
void TestCaptionFit::everyLedModelsLoopListFitsInEnglish() {
  FormsFixture f;
  AdvancedSettingsDialog& dialog = f.app->forms().advancedSettingsDialog;
  auto* model = dialog.findChild<QComboBox*>(QStringLiteral("cmbLed1Model"));
  QVERIFY(model);
  for (int item = 0; item < model->count(); ++item) {
    model->setCurrentIndex(item);
    const QStringList problems = kpx::test::formProblems(dialog, designedOverlaps_[QStringLiteral("advanced settings")]);
    QVERIFY2(problems.isEmpty(), qPrintable(model->itemText(item) + QStringLiteral(": ") + problems.join(QStringLiteral("; "))));
  }
}

QTEST_MAIN(TestCaptionFit)
#include "test_caption_fit.moc"
