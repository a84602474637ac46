// The print controller: "列印/匯出 PDF...(&P)" and "檢查專案(&K)", their actions, and the
// question about unsaved typing that both ask before they read the stored table.
#pragma once

#include <QObject>
#include <optional>

class QAction;
class QWidget;

namespace kpx {

class UserPrompts;
namespace print {
struct SheetInput;
}  // namespace print
namespace session {
class Project;
class EditSession;
}  // namespace session

class PrintController final : public QObject {
  Q_OBJECT

 public:
  // `window` parents the print and check dialogs.
  PrintController(session::Project& project, session::EditSession& session, UserPrompts& prompts, QWidget* window,
                  QObject* parent);

  QAction* printAction() const { return printAction_; }
  QAction* checkAction() const { return checkAction_; }

  // The commissioning sheet through the system print dialog (a PDF beside the project without a printer).
  void print();
  // The findings of the project check in a window-modal dialog.
  void check();

  // What the sheet prints: the stored project as a save would write it.
  print::SheetInput sheetInput() const;
  // The sheet once unsaved typing is settled; nullopt when the user cancelled or the store was refused.
  std::optional<print::SheetInput> settledSheetInput();

 private:
  session::Project& project_;
  session::EditSession& session_;
  UserPrompts& prompts_;
  QWidget* window_;
  QAction* printAction_;
  QAction* checkAction_;
};

}  // namespace kpx
