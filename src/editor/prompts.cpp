// Qt implementation of the user prompts: message boxes and file dialogs.
#include "editor/prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace kpx {

// Each prompt runs a modal Qt dialog on `parent_` and returns only when the user has answered.
// Both file prompts share runFileDialog(), which differs by accept mode and gets its name filters
// from qtNameFilter(). File and text prompts return an empty optional when cancelled, so callers
// must test the result before using it.
QString qtNameFilter(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList filters;
  // Parts go in pairs of label and patterns: "Text|*.txt; *.csv" becomes "Text (*.txt *.csv)". A
  // last label without patterns is dropped, since i + 1 must be inside the list.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(' '));
  }
  return filters.join(QStringLiteral(";;"));
}

static QMessageBox::Icon toQtIcon(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Error: return QMessageBox::Critical;
    case PromptIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

void QtUserPrompts::message(const QString& text, const QString& caption, PromptIcon icon) {
  QMessageBox box(toQtIcon(icon), caption.isEmpty() ? QStringLiteral("Error") : caption, text,
                  QMessageBox::Ok, parent_);
  box.exec();
}

bool QtUserPrompts::askYesNo(const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, parent_);
  // Escape counts as No, as that is the button Qt picks for it here, so only a real Yes gives
  // true.
  return box.exec() == QMessageBox::Yes;
}

static std::optional<QString> runFileDialog(QWidget* parent, const FileDialogRequest& request,
                                            QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::AnyFile : QFileDialog::AnyFile);
  dialog.setNameFilter(qtNameFilter(request.filter));
  dialog.setDefaultSuffix(request.defaultSuffix);
  // The dialog accepts an existing file without asking, so a caller that wants an overwrite
  // question has to put it itself.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
  // The second test keeps front() from being called on an empty list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

std::optional<QString> QtUserPrompts::openFileName(const FileDialogRequest& request) {
  return runFileDialog(parent_, request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtUserPrompts::saveFileName(const FileDialogRequest& request) {
  return runFileDialog(parent_, request, QFileDialog::AcceptSave);
}

std::optional<QString> QtUserPrompts::askText(const QString& label, const QString& caption, const QString& proposed) {
  bool accepted = false;
  const QString text = QInputDialog::getText(parent_, caption, label, QLineEdit::Normal, proposed, &accepted);
  // The flag tells a cancelled prompt from an accepted empty text; getText() returns an empty
  // string for both.
  if (!accepted) return std::nullopt;
  return text;
}

}  // namespace kpx
