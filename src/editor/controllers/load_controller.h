// The load controller: "載入(&L)", the load dialog it shows, and the one place that decides
// whether the item can be chosen.
#pragma once

#include <QObject>
#include <memory>

class LoadDialog;
class QAction;

namespace kpx {

class FileController;
class LoadAvailability;
class RecordController;
namespace session {
class Project;
class PortSession;
}  // namespace session

class LoadController final : public QObject {
  Q_OBJECT

 public:
  LoadController(session::Project& project, session::PortSession& port, FileController& files,
                 RecordController& records, QObject* parent);
  ~LoadController() override;

  QAction* loadAction() const { return loadAction_; }
  // The dialog, created when it is first wanted.
  LoadDialog& dialog();
  LoadAvailability& availability() const { return *availability_; }

  // Shows the load dialog once unsaved typing is settled; nothing while it is showing.
  void start();

 private:
  session::Project& project_;
  session::PortSession& port_;
  RecordController& records_;
  QAction* loadAction_;
  std::unique_ptr<LoadDialog> dialog_;
  LoadAvailability* availability_;
};

}  // namespace kpx
