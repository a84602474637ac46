// A main window for widget tests: prompts that record what was asked and answer from a script,
// ports that do not exist, and helpers to click and type like a user.
#pragma once

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "app/forms.h"
#include "editor/views/cell_edit.h"
#include "editor/main_window.h"
#include "serial/serial_channel.h"

namespace kpx::test {

struct Prompt {
  QString text;
  QString caption;
  PromptIcon icon = PromptIcon::None;  // a question's is always None
  bool operator==(const Prompt&) const = default;
};

class ScriptedPrompts final : public UserPrompts {
 public:
  std::vector<Prompt> messages;
  std::vector<Prompt> questions;
  std::vector<FileDialogRequest> openRequests, saveRequests;
  std::deque<bool> answers;                       // Yes/No in turn; Yes when none is left
  std::vector<Prompt> threeWayQuestions;
  std::vector<Unsaved> threeWaySubjects;  // what each of them would keep
  std::deque<Answer> threeWayAnswers;             // save/don't save/cancel in turn; Save when none is left
  std::deque<std::optional<QString>> openNames;   // nullopt cancels; cancelled when none is left
  std::deque<std::optional<QString>> saveNames;
  std::deque<std::optional<QString>> texts;  // answers to text questions; cancelled when none is left
  std::vector<QString> asked;                      // every yes/no and three-way question, in the order asked

  void message(const QString& text, const QString& caption, PromptIcon icon) override {
    messages.push_back({text, caption, icon});
  }
  bool askYesNo(const QString& text, const QString& caption) override {
    questions.push_back({text, caption, PromptIcon::None});
    asked.push_back(text);
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  Answer askSaveDiscardCancel(const QString& text, const QString& caption, Unsaved what = Unsaved::File) override {
    threeWayQuestions.push_back({text, caption, PromptIcon::None});
    threeWaySubjects.push_back(what);
    asked.push_back(text);
    if (threeWayAnswers.empty()) return Answer::Save;
    const Answer answer = threeWayAnswers.front();
    threeWayAnswers.pop_front();
    return answer;
  }
  std::optional<QString> openFileName(const FileDialogRequest& request) override {
    openRequests.push_back(request);
    return next(openNames);
  }
  std::optional<QString> askText(const QString&, const QString&, const QString&) override { return next(texts); }
  std::optional<QString> saveFileName(const FileDialogRequest& request) override {
    saveRequests.push_back(request);
    return next(saveNames);
  }

 private:
  static std::optional<QString> next(std::deque<std::optional<QString>>& names) {
    if (names.empty()) return std::nullopt;
    auto name = names.front();
    names.pop_front();
    return name;
  }
};

// Replaces the project by its contents with `change` applied, under the same file name: a fresh
// history, nothing unsaved, the selection kept, as if a file holding them had been opened.
template <typename Change>
void replaceProject(session::Project& project, Change&& change) {
  session::ProjectContents contents = project.contents();
  change(contents);
  project.replace(contents, project.fileName(), false);
}

// The user's gestures on the main window, for fixtures that build it alone or with every form.
// Members are declared before the window that uses them, so they outlive it.
class WindowGestures {
 public:
  ScriptedPrompts prompts;
  serial::SerialChannel channel;
  QTemporaryDir dir;

  virtual ~WindowGestures() = default;
  virtual MainWindow& window() const = 0;

  session::Project& project() const { return window().project(); }
  session::EditSession& session() const { return window().session(); }
  template <typename Change>
  void setUp(Change&& change) const {
    replaceProject(project(), std::forward<Change>(change));
  }
  QAction* item(const char* name) const { return window().findChild<QAction*>(QString::fromLatin1(name)); }
  template <typename T = QWidget>
  T* control(const char* name) const {
    return window().clientArea()->findChild<T*>(QString::fromLatin1(name));
  }
  CellEdit* cell(int k) const { return window().dataCells()[static_cast<std::size_t>(k)]; }
  QLineEdit* nameField(int i) const { return window().nameFields()[static_cast<std::size_t>(i)]; }
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  QWidget* focused() const { return QApplication::focusWidget(); }

  void select(int entry, Qt::MouseButton button = Qt::LeftButton) const {
    QTest::mouseClick(nameField(entry), button, {}, QPoint(5, 5));
  }
  // Types a text into a cell as the user does (click, keys) and presses nothing else.
  void type(int k, const QString& text) const {
    QTest::mouseClick(cell(k), Qt::LeftButton, {}, QPoint(3, 3));
    cell(k)->selectAll();
    QTest::keyClicks(cell(k), text);
  }
  void store() const { QTest::mouseClick(control<QWidget>("Button1"), Qt::LeftButton); }
  // Chooses item `index` of a list as the user does: the item becomes current and the list says
  // it was activated.
  void choose(const char* list, int index) const {
    auto* box = control<QComboBox>(list);
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

 protected:
  // Every port one that does not exist, so nothing is opened at start-up.
  static void withoutPorts() {
    for (int port = 1; port <= 8; ++port)
      qputenv(QStringLiteral("KPX_COM%1").arg(port).toLatin1(), QByteArrayLiteral("/nonexistent/kpx-test-com"));
  }
  // Shows the window active, so keys reach the focused field, and forgets the start-up messages.
  void showActive() {
    window().show();
    window().activateWindow();
    (void)QTest::qWaitForWindowActive(&window());  // the tests click and type whether or not it is active
    prompts.messages.clear();  // the port that could not be opened at start-up
  }
};

// The main window alone.
struct EditorFixture : WindowGestures {
  std::unique_ptr<MainWindow> form;

  EditorFixture() {
    withoutPorts();
    form = std::make_unique<MainWindow>(prompts, channel);
    showActive();
  }
  MainWindow& window() const override { return *form; }

  void newProject() {
    form->newProject();
    prompts.messages.clear();
  }
};

// Every form of the application, as the program builds them.
struct FormsFixture : WindowGestures {
  std::unique_ptr<ApplicationForms> app;

  FormsFixture() {
    withoutPorts();
    app = std::make_unique<ApplicationForms>(prompts, channel);
    showActive();
  }
  MainWindow& window() const override { return app->forms().mainWindow; }
  MainWindow& form() const { return window(); }
};

}  // namespace kpx::test
