// "載入" follows the port and the project: on with an open port and a ready project, off otherwise.
#include "editor/controllers/load_availability.h"

#include <QAction>

#include "document/identity.h"
#include "document/project_file.h"
#include "editor/controllers/file_controller.h"
#include "session/port_session.h"
#include "session/project.h"

namespace kpx {

LoadAvailability::LoadAvailability(QAction* loadItem, const session::PortSession& port, const FileController& files,
                                   const session::Project& project, QObject* parent)
    : QObject(parent), loadItem_(loadItem), port_(port), project_(project) {
  connect(&files, &FileController::opened, this, [this] { projectReady(); });
  connect(&files, &FileController::restored, this, [this] { projectReady(); });
  connect(&files, &FileController::cleared, this, [this] { projectReady(); });
  // The tag comes with the project as a whole and with a layout's conversion.
  connect(&project_, &session::Project::reset, this, [this] { update(); });
  connect(&project_, &session::Project::layoutChanged, this, [this] { update(); });
  // Every open or close offers the load anew; nothing could answer a load on a port that failed
  // to open.
  connect(&port_, &session::PortSession::stateChanged, this, [this] { offer(); });
  update();
}

LoadAvailability::Readiness LoadAvailability::readiness() const {
  // A save writes the tag read by the last open, or this model's when none was read: a device of
  // this model takes the project only when that is its own tag.
  const ModelTag own = buildModelTag(project_.deviceIdentity());
  return {projectStands_, project::tagToSave(project_.fileModelTag(), own) == own};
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
  projectStands_ = true;
  offer();
}

void LoadAvailability::update() {
  const Readiness ready = readiness();
  // While the line monitor holds the port the item stays on, so that choosing it says so.
  loadItem_->setEnabled(offered_ && (port_.isOpen() || port_.lent()) && ready.projectReady && ready.modelTagMatch);
}

}  // namespace kpx
