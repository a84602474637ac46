// "檢查專案": the findings of the project check in a list.
#include "editor/dialogs/project_check_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kpx {

ProjectCheckDialog::ProjectCheckDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ProjectCheckDialog"));
  setWindowTitle(tr("檢查專案"));
  auto* layout = new QVBoxLayout(this);
  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("checkSummary"));
  layout->addWidget(summary_);
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("findingList"));
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({tr("嚴重度"), tr("按鍵"), tr("欄位"), tr("說明")});
  list_->header()->setStretchLastSection(true);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(760, 360);
}

void ProjectCheckDialog::setFindings(const std::vector<check::Finding>& findings) {
  list_->clear();
  int errors = 0;
  for (const check::Finding& f : findings) {
    const bool error = f.severity == check::Severity::Error;
    errors += error;
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, error ? tr("錯誤") : tr("警告"));
    item->setText(1, f.entry ? QString::number(*f.entry + 1) : tr("裝置設定"));
    item->setText(2, QString::fromStdString(check::fieldText(f.field)));
    item->setText(3, QString::fromStdString(f.message));
    item->setToolTip(3, QString::fromStdString(f.rule));
  }
  if (findings.empty()) {
    auto* item = new QTreeWidgetItem(list_);
    item->setText(3, tr("沒有發現問題"));
    summary_->setText(tr("沒有發現問題"));
  } else {
    summary_->setText(tr("%1 個錯誤，%2 個警告").arg(errors).arg(static_cast<int>(findings.size()) - errors));
  }
  for (int column = 0; column < 3; ++column) list_->resizeColumnToContents(column);
}

}  // namespace kpx
