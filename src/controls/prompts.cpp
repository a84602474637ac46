// Qt implementation of the user prompts: message boxes and file dialogs.
#include "controls/prompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace kpx {

// The filter text is read as pairs, a description followed by its patterns, so "KPX
// File|*.kpx|All|*.*" becomes "KPX File (*.kpx);;All (*.*)". An empty filter splits into one empty
// part, which makes no pair, and gives an empty string.
QString qtNameFilter(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList filters;
  // Stepping by two while i + 1 is still inside the list drops a last description that has no
  // patterns.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    // Both values go into one arg() call, so a "%2" inside a description is not taken for the
    // place of the patterns.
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
  // Without a caption of its own a message carries the system's default one, in the program's language.
  QMessageBox box(toQtIcon(icon), caption.isEmpty() ? QCoreApplication::translate("kpx::QtUserPrompts", "錯誤") : caption, text,
                  QMessageBox::Ok, parent_);
  box.exec();
}

// With just Yes and No in the box, Qt treats No as the escape button, so closing the box returns
// false.
bool QtUserPrompts::askYesNo(const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, parent_);
  return box.exec() == QMessageBox::Yes;
}

Answer QtUserPrompts::askSaveDiscardCancel(const QString& text, const QString& caption, Unsaved what) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent_);
  const bool entry = what == Unsaved::Entry;
  // The third argument is a disambiguation for the translator: the same Chinese source text can
  // then have one translation for an entry and another for a file.
  QPushButton* save = box.addButton(entry ? QCoreApplication::translate("kpx::QtUserPrompts", "儲存", "store the entry")
                                          : QCoreApplication::translate("kpx::QtUserPrompts", "儲存"),
                                    QMessageBox::AcceptRole);
  QPushButton* discard =
      box.addButton(entry ? QCoreApplication::translate("kpx::QtUserPrompts", "不儲存", "store the entry")
                          : QCoreApplication::translate("kpx::QtUserPrompts", "不儲存"),
                    QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QCoreApplication::translate("kpx::QtUserPrompts", "取消"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  // Closing the box or pressing Escape counts as a click on this button, and so ends in
  // Answer::Cancel below.
  box.setEscapeButton(cancel);
  box.exec();
  // These buttons are not standard ones, so the result is found by comparing the clicked button
  // with the pointers kept above; the value exec() returns would not identify them.
  if (box.clickedButton() == save) return Answer::Save;
  if (box.clickedButton() == discard) return Answer::Discard;
  return Answer::Cancel;
}

bool QtUserPrompts::askRestore(const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent_);
  QPushButton* restore = box.addButton(QCoreApplication::translate("kpx::QtUserPrompts", "恢復"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QCoreApplication::translate("kpx::QtUserPrompts", "捨棄"), QMessageBox::DestructiveRole);
  box.setDefaultButton(restore);
  box.setEscapeButton(restore);  // closing the box keeps the work: nothing is deleted unasked
  box.exec();
  // Tested against the discard button, so that every outcome but an explicit click on it means
  // restore.
  return box.clickedButton() != discard;
}

static std::optional<QString> runFileDialog(QWidget* parent, const FileDialogRequest& request,
                                            QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::AnyFile : QFileDialog::AnyFile);
  dialog.setNameFilter(qtNameFilter(request.filter));
  dialog.setDefaultSuffix(request.defaultSuffix);
  // Qt does not ask before an existing file is chosen, so a name returned for saving may belong to
  // one; the question is left to the caller.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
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
  // The flag, not the text, tells a cancelled dialog from an accepted empty line, which is
  // returned as an empty string.
  if (!accepted) return std::nullopt;
  return text;
}

}  // namespace kpx
