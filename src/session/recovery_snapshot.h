// The unsaved work of a project and its edit session as a recovery snapshot, and bringing a
// snapshot back into them.
#pragma once

#include <optional>

#include "session/edit_session.h"
#include "session/file_fingerprint.h"
#include "session/project.h"
#include "session/recovery_file.h"

namespace kpx::session {

// The snapshot of the unsaved work; nullopt when nothing is unsaved. `fileOnDisk` is what the
// project's file looked like when it was last opened or saved.
std::optional<RecoverySnapshot> snapshotOf(const Project& project, const EditSession& session,
                                           const FileFingerprint& fileOnDisk);

// Replaces the project with the snapshot's, unsaved, and gives the edit session back its display
// mode, the entry being typed with its draft, "cells edited" and the value-field typing. False
// (nothing changed) when the snapshot's project bytes are not a project of this model.
bool restoreSnapshot(Project& project, EditSession& session, const RecoverySnapshot& snapshot);

// What a damaged recovery file still held, opened as an untitled project that is unsaved: the
// project bytes as a file's, nothing of the session. False when they are not a project of this model.
bool openSalvagedProject(Project& project, const QByteArray& projectBytes, const QString& untitledName);

}  // namespace kpx::session
