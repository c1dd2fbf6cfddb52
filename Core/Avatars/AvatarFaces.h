#pragma once

#include "Avatars/FaceDetector.h"

#include <QObject>

#include <functional>
#include <optional>

class QImage;

// The eyes of each picture, found once off the window's thread and handed to
// every avatar that asks. Keyed by the picture's own identity (its cache key):
// the path-keyed picture cache keeps one image per file, so a file is looked
// at once per process, or again when the store replaces it.
//
// Main thread only; the answer comes on the main thread too, at once when it
// is known, else when the detection ends, and only while `context` lives.
namespace AvatarFaces {

using Answer = std::function<void(const std::optional<AvatarFace> &)>;

void face(const QImage &picture, QObject *context, Answer answer);

// How many detections were started since the process began (tests read it).
int detectionsStarted();

} // namespace AvatarFaces
