// Whether "載入" can be chosen: the one place that enables and disables the load item.
#pragma once

#include <QObject>

class QAction;

namespace kpx {

class FileController;
namespace session {
class PortSession;
class Project;
}  // namespace session

class LoadAvailability final : public QObject {
  Q_OBJECT

 public:
  // A project is ready once one stands (the start-up table, a file opened well, a new or a
  // recovered project); its model tag matches when the tag a save would write is this model's.
  struct Readiness {
    bool projectReady = true;
    bool modelTagMatch = true;
  };

  // Follows the port session, the project and the file controller: the item goes off when the port
  // closes and comes on when it opens with a ready project, or when a project stands with the port
  // open.
  LoadAvailability(QAction* loadItem, const session::PortSession& port, const FileController& files,
                   const session::Project& project, QObject* parent);

  // Read from the project's state each time.
  Readiness readiness() const;
  // Offered from here on: the item follows the port and the readiness (no longer the start).
  void offer();
  // Off until offered again (the start, before any project or port choice).
  void withdraw();
  // A project now stands (opened, new, recovered): ready, offered when the port is open.
  void projectReady();

 private:
  void update();

  QAction* loadItem_;
  const session::PortSession& port_;
  const session::Project& project_;
  bool projectStands_ = true;
  bool offered_ = true;
};

}  // namespace kpx
