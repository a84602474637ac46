// "載入" follows the port and the project: on with an open port and a ready project, off otherwise.
#include "editor/controllers/load_availability.h"

#include <QAction>

#include "editor/controllers/file_controller.h"
#include "session/port_session.h"

namespace kpx {

LoadAvailability::LoadAvailability(QAction* loadItem, const session::PortSession& port, const FileController& files,
                                   QObject* parent)
    : QObject(parent), loadItem_(loadItem), port_(port) {
  connect(&files, &FileController::opened, this, [this] { projectReady(); });
  connect(&files, &FileController::restored, this, [this] { projectReady(); });
  connect(&files, &FileController::cleared, this, [this] { offer(); });
  // Every open or close offers the load anew; nothing could answer a load on a port that failed
  // to open.
  connect(&port_, &session::PortSession::stateChanged, this, [this] { offer(); });
  update();
}

void LoadAvailability::offer() {
  offered_ = true;
  update();
}

void LoadAvailability::withdraw() {
  offered_ = false;
  update();
}

void LoadAvailability::projectReady() {
  readiness_.projectReady = true;
  readiness_.modelTagMatch = true;
  offer();
}

void LoadAvailability::update() {
  loadItem_->setEnabled(offered_ && port_.isOpen() && readiness_.projectReady && readiness_.modelTagMatch);
}

}  // namespace kpx
