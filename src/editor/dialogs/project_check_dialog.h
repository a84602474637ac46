// "檢查專案": the findings of the project check in a list (severity, entry, field, why).
#pragma once

#include <QDialog>
#include <vector>

#include "document/project_check.h"

class QLabel;
class QTreeWidget;

namespace kpx {

class ProjectCheckDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit ProjectCheckDialog(QWidget* parent = nullptr);
  // Shows the findings, one row each; one row saying that nothing was found when there are none.
  void setFindings(const std::vector<check::Finding>& findings);
  QTreeWidget* findingList() const { return list_; }

 private:
  QTreeWidget* list_ = nullptr;
  QLabel* summary_ = nullptr;
};

}  // namespace kpx
